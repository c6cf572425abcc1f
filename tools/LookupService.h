// The outside what-is-my-address web service that the address lookup asks.
// Fixed in the program; nothing of it is configurable by the user.
//
// The service answers "GET /" with a page whose title is the site's name,
// " - " and the caller's address: <TITLE>WhatIsMyIP.com - 203.0.113.7</TITLE>
#pragma once

// Dotted IPv4 address of the service; it is connected to directly, on port
// 80, without resolving a name.
#define LOOKUP_SERVER_ADDRESS "72.233.89.199"
// Sent in the Host header and named in the lookup dialog.
#define LOOKUP_HOST_NAME "www.whatismyip.com"
// The beginning of the page's title, compared case-sensitively; the address
// starts 3 characters after its end (behind " - ").
#define LOOKUP_TITLE_MARKER "<TITLE>WhatIsMyIP.com"
#define LOOKUP_SERVER_PORT 80

static_assert(sizeof(LOOKUP_HOST_NAME) - 1 == 18, "the dialog's third line is laid out for this length");
static_assert(sizeof(LOOKUP_TITLE_MARKER) - 1 == 21, "the address begins 24 characters after the title's start");
