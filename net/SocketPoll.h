// The worker's one way of asking a socket whether it has something: a
// select on that socket alone that never waits.
#pragma once

#include "platform/sockets.h"

// Fills readSet with socket alone and selects on it with timeout (zero
// time-out: the answer is at once). True when socket is readable: data, an
// end or an error to receive, or a client to accept. Call under the lock
// that guards socket and readSet.
bool IsReadableNow(SOCKET socket, fd_set& readSet, timeval& timeout);
