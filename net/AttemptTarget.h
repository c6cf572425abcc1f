// The first steps that a client connection and the own server share: reset,
// read the server and port fields, resolve the name.
#pragma once

#include <cstdint>

#include "platform/sockets.h"

class AppContext;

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

enum class TargetStatus {
    Ready,
    // The port field does not begin with a number: nothing to connect to.
    NoPort,
    // gethostbyname knows no such host.
    NotResolved,
};

// Disconnects, so every attempt starts idle with fresh sockets, then reads
// the port and server fields and resolves the server. Worker thread.
TargetStatus PrepareAttempt(AppContext& context, AttemptTarget* target);
