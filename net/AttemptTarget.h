// The steps that a client connection and the own server share: first reset,
// read the server and port fields and resolve the name; once up, show it.
#pragma once

#include <cstdint>

#include "app/AppContext.h"
#include "platform/sockets.h"

// What the fields named, resolved.
struct AttemptTarget {
    // The port as typed, shown in labels and notices; the socket address
    // carries only its low 16 bits.
    std::int32_t port;
    // The first address of the host, "%u.%u.%u.%u".
    char dottedAddress[16];
    // The host's official name, cut to at most 200 characters.
    char hostName[201];
    sockaddr_in address;
};

// Disconnects, so every attempt starts idle with fresh sockets, then reads
// the port and server fields and resolves the server. Worker thread. False
// when the attempt ends here, *ended saying how: ResolveFailed when
// gethostbyname knows no such host; Done when the port field does not begin
// with a number or gives port 0 - without a port there is nothing to connect
// to, and it ends as a failed attempt does, failedCaption in the status
// group, before the name is resolved.
bool PrepareAttempt(AppContext& context, AttemptTarget* target, const char* failedCaption, AttemptResult* ended);

// Shows an attempt that is up: byte counts at 0, "Trennen" on the connect
// button, the server label (serverNamePrefix, then the name and its
// address), the port; then a fresh stream file and the focus in the input
// editor. Worker thread.
void ShowAttemptUp(AppContext& context, const AttemptTarget& target, const char* serverNamePrefix);
