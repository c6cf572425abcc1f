// Listening on the own server's address, at a server start and again after
// a client has left.
#pragma once

class AppContext;

// Binds listenSocket to serverAddress and listens with a backlog of 10;
// listening is tried even when binding failed. The listening socket is
// non-blocking, so an accept never waits. On failure listenSocket is
// replaced by a fresh socket, so nothing is left bound or listening (listen
// on an unbound socket may otherwise pick a port of its own). Call with
// connectionLock held.
bool ListenOnServerAddress(AppContext& context);
