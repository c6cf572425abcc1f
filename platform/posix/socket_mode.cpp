// ioctlsocket: the blocking mode of a socket.
#include "platform/posix/socket_table.h"

int ioctlsocket(SOCKET s, long command, u_long* argument) {
    SocketRef entry = AcquireSocket(s);
    if (entry == nullptr) return SOCKET_ERROR;
    if (command != FIONBIO) return FailWith(WSAEINVAL);
    if (argument == nullptr) return FailWith(WSAEFAULT);
    // The descriptors are non-blocking in either mode (the layer waits in
    // poll, where a close can wake it); the mode says whether to wait there.
    entry->nonBlocking.store(*argument != 0);
    return 0;
}
