// Sockets made anew. A reset closes a socket and puts a fresh TCP socket in
// its place: closing wakes a call that blocks on the old one, and the next
// attempt starts clean.
#pragma once

#include "app/AppContext.h"

// A new TCP socket over IPv4 (INVALID_SOCKET when none could be made).
SOCKET NewTcpSocket();
// Closes socket and puts a new TCP socket in its place.
void RenewSocket(SOCKET& socket);
// Renews both connection sockets, with the connection's receive buffer, and
// counts a new connection, so that nothing meant for the old one goes out on
// what follows. The caller holds connectionLock.
void RenewConnectionSockets(AppContext& context);
