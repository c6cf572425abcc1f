// connect: blocking for the caller, and a closesocket from another thread
// ends it at once. A host that never answers fails it after the platform's
// time (its two retransmissions of the handshake), not after Linux's two
// minutes of retries.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "platform/posix/posix_net.h"
#include "platform/posix/socket_address.h"
#include "platform/posix/socket_table.h"

namespace {

constexpr int kConnectTimeLimitMs = 21000;
std::atomic<int> testTimeLimitMs{0};

// Waits until the handshake has an outcome: 0, WSAEINTR when the socket was
// closed, WSAETIMEDOUT when the time limit passed first.
int WaitForHandshake(const SocketEntry& entry) {
    const int limitMs = testTimeLimitMs.load() > 0 ? testTimeLimitMs.load() : kConnectTimeLimitMs;
    posix_net::PollItem items[2] = {{entry.descriptor, posix_net::kWritable, 0},
                                    {entry.wakeEvent, posix_net::kReadable, 0}};
    const int ready = posix_net::PollItems(items, 2, static_cast<std::int64_t>(limitMs) * 1000000);
    if (ready < 0) return WsaErrorFromErrno(-ready);
    if (items[1].ready != 0) return WSAEINTR;
    return ready == 0 ? WSAETIMEDOUT : 0;
}

// Starts the connect and waits for its outcome: 0 or a Windows Sockets code.
int ConnectAndWait(const SocketEntry& entry, std::uint32_t ip, std::uint16_t port) {
    int started = posix_net::StartConnect(entry.descriptor, ip, port);
    if (started == 0) return 0;
    if (started != -EINPROGRESS) return WsaErrorFromErrno(-started);
    int error = WaitForHandshake(entry);
    if (error == WSAETIMEDOUT) {
        posix_net::ForgetFailedConnect(entry.descriptor);
        return error;
    }
    if (error != 0) return error;
    error = posix_net::PendingError(entry.descriptor);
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

void SetConnectTimeLimitForTesting(int milliseconds) { testTimeLimitMs.store(milliseconds); }
