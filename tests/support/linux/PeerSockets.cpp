// The peers' socket calls over POSIX, beside the program's own layer.
#include "tests/support/PeerSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace peer_sockets {

namespace {

int Fd(PeerSocket socket) { return static_cast<int>(socket); }

// Used for connecting and for binding alike, so the peers are reachable from this machine only.
sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    return address;
}

// True for errors and hang-ups too, as poll reports those unasked: it means that something
// happened, not that it went well. A timeout and a failed poll both give false.
bool WaitFor(PeerSocket socket, short events, int timeoutMs) {
    pollfd entry{Fd(socket), events, 0};
    int result;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

void SetNonBlocking(PeerSocket socket, bool on) {
    // Read first and written back with one bit changed, so that the descriptor's other status
    // flags survive.
    const int flags = ::fcntl(Fd(socket), F_GETFL);
    ::fcntl(Fd(socket), F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

}  // namespace

PeerSocket Open() { return ::socket(AF_INET, SOCK_STREAM, 0); }

void Close(PeerSocket socket) { ::close(Fd(socket)); }

// Returns while the connection is usually still being made; WaitConnected tells how it ended. The
// socket stays non-blocking until MakeBlocking.
PeerSocket BeginConnect(std::uint16_t port) {
    const PeerSocket socket = Open();
    if (socket == kNoPeerSocket) return kNoPeerSocket;
    SetNonBlocking(socket, true);
    const sockaddr_in address = LoopbackAddress(port);
    // EINPROGRESS is the normal answer of a non-blocking connect; other errors end the attempt,
    // and the socket is closed here because the caller never gets it.
    if (::connect(Fd(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        Close(socket);
        return kNoPeerSocket;
    }
    return socket;
}

ConnectState WaitConnected(PeerSocket socket, int timeoutMs) {
    if (!WaitFor(socket, POLLOUT, timeoutMs)) return ConnectState::UnderWay;
    // The socket becomes writable when the connect ends, whether it succeeded or failed; SO_ERROR
    // tells which. Reading it also clears it, so the first answer other than UnderWay is the one
    // to keep.
    int error = 0;
    socklen_t length = sizeof error;
    const bool ok = ::getsockopt(Fd(socket), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    return ok ? ConnectState::Connected : ConnectState::Failed;
}

void MakeBlocking(PeerSocket socket) { SetNonBlocking(socket, false); }

bool Listen(PeerSocket socket, std::uint16_t port, bool reuse, int backlog) {
    // Must come before bind, which is where the option is looked at.
    if (reuse) {
        const int on = 1;
        ::setsockopt(Fd(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    // Port 0 lets the system choose a free port, which LocalPort then tells. On failure the socket
    // stays open and is still the caller's to close.
    const sockaddr_in address = LoopbackAddress(port);
    if (::bind(Fd(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(Fd(socket), backlog) != 0) {
        return false;
    }
    // With a non-blocking listener, Accept returns at once when no connection is waiting;
    // WaitReadable waits for one.
    SetNonBlocking(socket, true);
    return true;
}

std::uint16_t LocalPort(PeerSocket socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // No bound TCP socket has port 0, so it can stand for failure.
    if (::getsockname(Fd(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ::ntohs(address.sin_port);
}

// The accepted socket blocks: POSIX does not pass the listener's mode on.
PeerSocket Accept(PeerSocket listener) { return ::accept(Fd(listener), nullptr, nullptr); }

bool WaitReadable(PeerSocket socket, int timeoutMs) { return WaitFor(socket, POLLIN, timeoutMs); }

// May send less than size; the caller goes on from the count returned. MSG_NOSIGNAL turns a write
// to a closed connection into an error instead of a SIGPIPE, which would end the test process.
long SendSome(PeerSocket socket, const char* data, std::size_t size) {
    ssize_t sent;
    do {
        sent = ::send(Fd(socket), data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return static_cast<long>(sent);
}

// 0 means that the other side has finished sending; a negative result is an error, which on a
// non-blocking socket includes having nothing to read yet.
long ReceiveSome(PeerSocket socket, char* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = ::recv(Fd(socket), buffer, size, 0);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

void ShutdownBoth(PeerSocket socket) { ::shutdown(Fd(socket), SHUT_RDWR); }

// Counts what has arrived without taking it out of the socket; a failed query also gives 0.
int PendingBytes(PeerSocket socket) {
    int pending = 0;
    if (::ioctl(Fd(socket), FIONREAD, &pending) != 0) return 0;
    return pending;
}

void CloseAbortively(PeerSocket socket) {
    linger abortive{1, 0};
    ::setsockopt(Fd(socket), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

void SetReceiveBuffer(PeerSocket socket, int bytes) {
    ::setsockopt(Fd(socket), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void SetSendBuffer(PeerSocket socket, int bytes) {
    ::setsockopt(Fd(socket), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

}  // namespace peer_sockets

// Looks in the kernel's IPv4 table instead of connecting, so the listener sees no connection from
// the check.
bool LoopbackPortListening(std::uint16_t port) {
    std::FILE* table = std::fopen("/proc/net/tcp", "r");
    if (table == nullptr) return false;
    char line[512];
    bool listening = false;
    while (!listening && std::fgets(line, sizeof line, table)) {
        unsigned address = 0;
        unsigned localPort = 0;
        unsigned state = 0;
        // "  sl  local_address rem_address   st ..."; 0A is LISTEN.
        if (std::sscanf(line, " %*d: %8X:%4X %*8X:%*4X %2X", &address, &localPort, &state) != 3) continue;
        const bool loopbackReaches = address == 0 || address == ::htonl(INADDR_LOOPBACK) || address == INADDR_LOOPBACK;
        listening = state == 0x0A && localPort == port && loopbackReaches;
    }
    std::fclose(table);
    return listening;
}
