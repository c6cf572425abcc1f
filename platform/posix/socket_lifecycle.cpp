// socket and closesocket.
#include <cerrno>
#include <memory>

#include "platform/posix/posix_net.h"
#include "platform/posix/socket_table.h"

SOCKET socket(int family, int type, int protocol) {
    if (!SocketTable::Instance().Started()) {
        FailWith(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    if (family != AF_INET) {
        FailWith(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (type != SOCK_STREAM) {
        FailWith(WSAESOCKTNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (protocol != 0 && protocol != IPPROTO_TCP) {
        FailWith(WSAEPROTONOSUPPORT);
        return INVALID_SOCKET;
    }
    return AddDescriptor(posix_net::OpenTcpSocket(), SocketState::kFresh);
}

int closesocket(SOCKET s) {
    SocketTable& table = SocketTable::Instance();
    if (!table.Started()) return FailWith(WSANOTINITIALISED);
    // Only a handle of an open socket is touched: 0 or a closed handle names
    // nothing, whatever descriptor numbers are in use.
    SocketRef entry = table.Remove(s);
    if (entry == nullptr) return FailWith(WSAENOTSOCK);
    // Calls still inside the socket fail; the descriptor is closed when the
    // last of them has left.
    entry->BeginClose();
    return 0;
}
