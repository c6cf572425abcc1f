// bind, listen and accept: the server side.
#include <cerrno>
#include <mutex>

#include "platform/posix/posix_net.h"
#include "platform/posix/socket_address.h"
#include "platform/posix/socket_table.h"

namespace {

// Binds run one at a time, so two of them cannot both find a port free.
std::mutex& BindMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

bool Overlaps(std::uint32_t a, std::uint32_t b) { return a == b || a == INADDR_ANY || b == INADDR_ANY; }

// With SO_REUSEADDR Linux lets two sockets bind one port as long as neither
// listens yet, and refuses only the second listen; the platform refuses the
// second bind. The layer's own sockets are checked here so the error comes
// where the platform gives it; the kernel refuses a port that a socket of
// any process listens on.
bool PortTakenByAnother(const SocketEntry& self, std::uint32_t address, std::uint16_t port) {
    if (port == 0) return false;
    for (const SocketRef& other : SocketTable::Instance().Snapshot()) {
        if (other.get() == &self || other->Closing()) continue;
        if (other->boundPort.load() == port && Overlaps(other->boundAddress.load(), address)) return true;
    }
    return false;
}

}  // namespace

int bind(SOCKET s, const struct sockaddr* address, int length) {
    std::uint32_t ip;
    std::uint16_t port;
    SocketRef entry = AcquireSocketFor(s, address, length, &ip, &port);
    if (entry == nullptr) return SOCKET_ERROR;
    std::lock_guard<std::mutex> stateLock(entry->stateMutex);
    if (entry->state.load() != SocketState::kFresh) return FailWith(WSAEINVAL);
    std::lock_guard<std::mutex> bindLock(BindMutex());
    if (PortTakenByAnother(*entry, ip, port)) return FailWith(WSAEADDRINUSE);
    // SO_REUSEADDR: connections of an earlier server on this port that are
    // still closing (TIME_WAIT) do not keep a new server from starting, as on
    // the platform. A port that another socket listens on stays refused.
    int result = posix_net::BindReusable(entry->descriptor, ip, port);
    if (result < 0) return FailWith(WsaErrorFromErrno(-result));
    std::uint16_t boundPort = port;
    posix_net::LocalAddress(entry->descriptor, nullptr, &boundPort);
    entry->boundAddress.store(ip);
    entry->boundPort.store(boundPort);
    entry->state.store(SocketState::kBound);
    return 0;
}

int listen(SOCKET s, int backlog) {
    SocketRef entry = AcquireSocket(s);
    if (entry == nullptr) return SOCKET_ERROR;
    std::lock_guard<std::mutex> stateLock(entry->stateMutex);
    switch (entry->state.load()) {
        // Linux would listen on an ephemeral port; the platform refuses.
        case SocketState::kFresh: return FailWith(WSAEINVAL);
        case SocketState::kConnecting:
        case SocketState::kConnected: return FailWith(WSAEISCONN);
        case SocketState::kBound:
        case SocketState::kListening: break;
    }
    int result = posix_net::Listen(entry->descriptor, backlog < 0 ? 0 : backlog);
    if (result < 0) return FailWith(WsaErrorFromErrno(-result));
    entry->state.store(SocketState::kListening);
    return 0;
}

SOCKET accept(SOCKET s, struct sockaddr* address, int* length) {
    SocketRef entry = AcquireSocket(s);
    if (entry == nullptr) return INVALID_SOCKET;
    if (entry->state.load() != SocketState::kListening) {
        FailWith(WSAEINVAL);
        return INVALID_SOCKET;
    }
    if (address != nullptr && (length == nullptr || *length < static_cast<int>(sizeof(sockaddr_in)))) {
        FailWith(WSAEFAULT);
        return INVALID_SOCKET;
    }
    std::uint32_t peerIp = 0;
    std::uint16_t peerPort = 0;
    int descriptor;
    while ((descriptor = posix_net::Accept(entry->descriptor, &peerIp, &peerPort)) == -EAGAIN) {
        if (entry->nonBlocking.load()) {
            FailWith(WSAEWOULDBLOCK);
            return INVALID_SOCKET;
        }
        int ready = 0;
        if (int error = WaitOn(*entry, posix_net::kReadable, &ready)) {
            FailWith(error);
            return INVALID_SOCKET;
        }
        if (!(ready & posix_net::kReadable)) {
            // A listening socket hangs up or fails only when it stops listening.
            FailWith(WSAEINVAL);
            return INVALID_SOCKET;
        }
    }
    SOCKET handle = AddDescriptor(descriptor, SocketState::kConnected);
    if (handle == INVALID_SOCKET) return INVALID_SOCKET;
    // As on the platform, the new socket takes the listening socket's mode.
    if (entry->nonBlocking.load()) {
        if (SocketRef accepted = AcquireSocket(handle)) accepted->nonBlocking.store(true);
    }
    if (address != nullptr) WriteInetAddress(address, length, peerIp, peerPort);
    return handle;
}
