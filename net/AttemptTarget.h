// The steps that a client connection and the own server share: first reset,
// read the server and port fields and resolve the name; once the socket is
// up, enter and show the connected state.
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

// Where an attempt stands once its fields are read.
struct AttemptStart {
    // True when there is a target to connect to or listen on; false when the
    // attempt has ended already, as ended says.
    bool ready;
    AttemptResult ended;
    AttemptTarget target;
};

// Disconnects, so every attempt starts idle with fresh sockets, then reads
// the port and server fields and resolves the server. Worker thread. The
// attempt ends here with ResolveFailed when gethostbyname knows no such
// host, or when the server text cannot be a host name at all (then without
// a query); with Done when the port field does not begin with a number or gives
// port 0 - without a port there is nothing to connect to, and it ends as a
// failed attempt does, failedCaption in the status group, before the name is
// resolved.
AttemptStart ResetAndResolveFields(AppContext& context, const char* failedCaption);

// Completes an attempt whose socket is up (the caller has set serverMode):
// marks the connection active, enables its controls, shows statusCaption,
// "Trennen" on the connect button, the server label (serverNamePrefix, then
// the name and its address) and the port; sets both byte counts to 0,
// starts a fresh stream file, puts the focus in the input editor and logs
// notice with the stream file's name. A Disconnect on the window thread that
// overtook all this wins: the attempt ends idle. Worker thread; returns Done.
AttemptResult CompleteAttempt(AppContext& context, const AttemptTarget& target, const char* statusCaption,
                              const char* serverNamePrefix, const char* notice);
