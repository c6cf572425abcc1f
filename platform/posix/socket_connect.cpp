// connect: blocking for the caller, and a closesocket from another thread
// ends it at once.
#include <cerrno>
#include <mutex>

#include "platform/posix/posix_net.h"
#include "platform/posix/socket_address.h"
#include "platform/posix/socket_table.h"

namespace {

// Starts the connect and waits for its outcome: 0 or a Windows Sockets code.
int ConnectAndWait(const SocketEntry& entry, std::uint32_t ip, std::uint16_t port) {
    int started = posix_net::StartConnect(entry.descriptor, ip, port);
    if (started == 0) return 0;
    if (started != -EINPROGRESS) return WsaErrorFromErrno(-started);
    if (int error = WaitOn(entry, posix_net::kWritable)) return error;
    int error = posix_net::PendingError(entry.descriptor);
    if (error == 0) return 0;
    posix_net::ForgetFailedConnect(entry.descriptor);
    return WsaErrorFromErrno(error);
}

}  // namespace

int connect(SOCKET s, const struct sockaddr* address, int length) {
    std::uint32_t ip;
    std::uint16_t port;
    SocketRef entry = AcquireSocketFor(s, address, length, &ip, &port);
    if (entry == nullptr) return SOCKET_ERROR;
    // Linux takes the any-address as the local host; the platform refuses it,
    // and a port of 0, as an address that is not available.
    if (ip == INADDR_ANY || port == 0) return FailWith(WSAEADDRNOTAVAIL);
    SocketState before;
    {
        std::lock_guard<std::mutex> lock(entry->stateMutex);
        before = entry->state.load();
        switch (before) {
            case SocketState::kConnecting: return FailWith(WSAEALREADY);
            case SocketState::kConnected: return FailWith(WSAEISCONN);
            case SocketState::kListening: return FailWith(WSAEINVAL);
            case SocketState::kFresh:
            case SocketState::kBound: break;
        }
        entry->state.store(SocketState::kConnecting);
    }
    int error = ConnectAndWait(*entry, ip, port);
    // A failed attempt leaves the socket as it was, so it may try again.
    entry->state.store(error == 0 ? SocketState::kConnected : before);
    return error == 0 ? 0 : FailWith(error);
}
