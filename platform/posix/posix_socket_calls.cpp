// The POSIX side of the socket calls: descriptors, addresses, transfers.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/posix/posix_net.h"

namespace posix_net {
namespace {

sockaddr_in MakeAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in result;
    std::memset(&result, 0, sizeof result);
    result.sin_family = AF_INET;
    result.sin_port = port;
    result.sin_addr.s_addr = address;
    return result;
}

void ReadAddress(const sockaddr_in& from, std::uint32_t* address, std::uint16_t* port) {
    if (address != nullptr) *address = from.sin_addr.s_addr;
    if (port != nullptr) *port = from.sin_port;
}

int Result(int value) { return value < 0 ? -errno : value; }

int SetIntOption(int socket, int level, int option, int value) {
    return Result(setsockopt(socket, level, option, &value, sizeof value));
}

// Errors of a connection that failed while it waited in the accept queue;
// accept(2) says to treat them as "try again".
bool IsQueuedConnectionError(int error) {
    switch (error) {
        case ECONNABORTED:
        case EPROTO:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case EOPNOTSUPP:
        case ENETUNREACH:
        case EINTR: return true;
        default: return false;
    }
}

}  // namespace

int OpenTcpSocket() { return Result(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

void CloseDescriptor(int descriptor) {
    // On Linux the descriptor is released even when close reports EINTR, so
    // it is never retried (a retry could close a descriptor reused meanwhile).
    if (descriptor >= 0) ::close(descriptor);
}

int BindReusable(int socket, std::uint32_t address, std::uint16_t port) {
    int reuse = SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    if (reuse < 0) return reuse;
    sockaddr_in local = MakeAddress(address, port);
    return Result(::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local));
}

int LocalAddress(int socket, std::uint32_t* address, std::uint16_t* port) {
    sockaddr_in local;
    socklen_t length = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) < 0) return -errno;
    ReadAddress(local, address, port);
    return 0;
}

int Listen(int socket, int backlog) { return Result(::listen(socket, backlog)); }

int StartConnect(int socket, std::uint32_t address, std::uint16_t port) {
    sockaddr_in remote = MakeAddress(address, port);
    int result = ::connect(socket, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    // An interrupted non-blocking connect goes on in the background.
    if (result < 0 && errno == EINTR) return -EINPROGRESS;
    return Result(result);
}

int PendingError(int socket) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return errno;
    return error;
}

void ForgetFailedConnect(int socket) {
    sockaddr unspecified;
    std::memset(&unspecified, 0, sizeof unspecified);
    unspecified.sa_family = AF_UNSPEC;
    ::connect(socket, &unspecified, sizeof unspecified);
}

int Accept(int socket, std::uint32_t* address, std::uint16_t* port) {
    for (;;) {
        sockaddr_in peer;
        socklen_t length = sizeof peer;
        int accepted = ::accept4(socket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (accepted >= 0) {
            ReadAddress(peer, address, port);
            return accepted;
        }
        if (errno == EWOULDBLOCK) return -EAGAIN;
        if (!IsQueuedConnectionError(errno)) return -errno;
    }
}

long SendSome(int socket, const char* buffer, std::size_t length) {
    for (;;) {
        ssize_t sent = ::send(socket, buffer, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) return static_cast<long>(sent);
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? -EAGAIN : -errno;
    }
}

long ReceiveSome(int socket, char* buffer, std::size_t length, bool peek) {
    int flags = MSG_DONTWAIT | (peek ? MSG_PEEK : 0);
    for (;;) {
        ssize_t received = ::recv(socket, buffer, length, flags);
        if (received >= 0) return static_cast<long>(received);
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? -EAGAIN : -errno;
    }
}

int SetLinger(int socket, bool on, int seconds) {
    linger value{on ? 1 : 0, seconds};
    return Result(setsockopt(socket, SOL_SOCKET, SO_LINGER, &value, sizeof value));
}

int SetBufferSize(int socket, bool sendBuffer, int bytes) {
    return SetIntOption(socket, SOL_SOCKET, sendBuffer ? SO_SNDBUF : SO_RCVBUF, bytes);
}

}  // namespace posix_net
