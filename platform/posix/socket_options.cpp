// setsockopt, getsockname and ioctlsocket: what a socket is set to.
#include <cstring>

#include "platform/posix/posix_net.h"
#include "platform/posix/socket_address.h"
#include "platform/posix/socket_table.h"

namespace {

bool ReadInt(const char* value, int length, int* result) {
    if (value == nullptr || length < static_cast<int>(sizeof(int))) return false;
    std::memcpy(result, value, sizeof(int));
    return true;
}

}  // namespace

int setsockopt(SOCKET s, int level, int option, const char* value, int length) {
    SocketRef entry = AcquireSocket(s);
    if (entry == nullptr) return SOCKET_ERROR;
    int number = 0;
    int result;
    if (level == SOL_SOCKET && option == SO_LINGER) {
        linger setting;
        if (value == nullptr || length < static_cast<int>(sizeof setting)) return FailWith(WSAEFAULT);
        std::memcpy(&setting, value, sizeof setting);
        result = posix_net::SetLinger(entry->descriptor, setting.l_onoff != 0, setting.l_linger);
    } else if (level == SOL_SOCKET && (option == SO_SNDBUF || option == SO_RCVBUF)) {
        if (!ReadInt(value, length, &number)) return FailWith(WSAEFAULT);
        result = posix_net::SetBufferSize(entry->descriptor, option == SO_SNDBUF, number);
    } else if (level == SOL_SOCKET || level == IPPROTO_TCP) {
        return FailWith(WSAENOPROTOOPT);
    } else {
        return FailWith(WSAEINVAL);
    }
    return result < 0 ? FailWith(WsaErrorFromErrno(-result)) : 0;
}

int getsockname(SOCKET s, struct sockaddr* address, int* length) {
    SocketRef entry = AcquireSocket(s);
    if (entry == nullptr) return SOCKET_ERROR;
    // The platform knows no local address before bind or connect.
    if (entry->state.load() == SocketState::kFresh) return FailWith(WSAEINVAL);
    std::uint32_t ip;
    std::uint16_t port;
    int result = posix_net::LocalAddress(entry->descriptor, &ip, &port);
    if (result < 0) return FailWith(WsaErrorFromErrno(-result));
    return WriteInetAddress(address, length, ip, port) ? 0 : SOCKET_ERROR;
}

// The blocking mode of a socket.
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
