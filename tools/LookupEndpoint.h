// Where the address lookup connects to.
#pragma once

#include "platform/sockets.h"

// The lookup service's socket address: LOOKUP_SERVER_ADDRESS, port 80.
sockaddr_in LookupServiceAddress();
