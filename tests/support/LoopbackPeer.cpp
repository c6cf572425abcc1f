#include "tests/support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    return address;
}

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int result;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

bool WaitReadable(int fd, int timeoutMs) { return WaitFor(fd, POLLIN, timeoutMs); }
bool WaitWritable(int fd, int timeoutMs) { return WaitFor(fd, POLLOUT, timeoutMs); }

}  // namespace

std::uint16_t FreeLoopbackPort() {
    PeerListener probe;
    return probe.port();
}

PeerConnection::~PeerConnection() {
    if (sender_.joinable() && !JoinSender(kSenderEndTimeoutMs)) {
        ADD_FAILURE() << "the peer's background send was still blocked when the connection went; it was shut down";
    }
    Close();
}

PeerConnection::PeerConnection(PeerConnection&& other) noexcept { *this = std::move(other); }

PeerConnection& PeerConnection::operator=(PeerConnection&& other) noexcept {
    if (this != &other) {
        if (sender_.joinable()) JoinSender(kSenderEndTimeoutMs);
        Close();
        // The other's sender works on the other's descriptor: it ends first.
        if (other.sender_.joinable()) other.JoinSender(kSenderEndTimeoutMs);
        fd_ = std::exchange(other.fd_, -1);
        senderOk_ = other.senderOk_.load();
    }
    return *this;
}

PeerConnection PeerConnection::ConnectTo(std::uint16_t port) { return ConnectTo(port, kConnectTimeoutMs); }

PeerConnection PeerConnection::ConnectTo(std::uint16_t port, int timeoutMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return PeerConnection();
    // Without blocking, so that a listener whose queue is full (it drops the
    // handshake) makes this fail after timeoutMs rather than minutes.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const sockaddr_in address = LoopbackAddress(port);
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS && WaitWritable(fd, timeoutMs)) {
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (!connected) {
        ::close(fd);
        return PeerConnection();
    }
    ::fcntl(fd, F_SETFL, flags);
    return PeerConnection(fd);
}

bool PeerConnection::SendAll(const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t sent = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

void PeerConnection::SendAllInBackground(std::string data) {
    if (sender_.joinable()) JoinSender();
    senderOk_ = false;
    senderDone_ = false;
    sender_ = std::thread([this, data = std::move(data)] {
        senderOk_ = SendAll(data);
        senderDone_ = true;
    });
}

bool PeerConnection::JoinSender() { return JoinSender(kSenderEndTimeoutMs); }

bool PeerConnection::JoinSender(int timeoutMs) {
    if (!sender_.joinable()) return senderOk_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!senderDone_ && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A send the other side never takes is woken by shutting the socket down.
    const bool ended = senderDone_;
    if (!ended && fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    sender_.join();
    return ended && senderOk_;
}

std::string PeerConnection::ReadExactly(std::size_t count, int timeoutMs) {
    std::string data;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    while (data.size() < count && WaitReadable(fd_, RemainingMs(deadline))) {
        const std::size_t want = std::min(sizeof buffer, count - data.size());
        const ssize_t got = ::recv(fd_, buffer, want, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

std::string PeerConnection::ReadAvailable(int quietMs, int timeoutMs) {
    std::string data;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    while (RemainingMs(deadline) > 0 && WaitReadable(fd_, std::min(quietMs, RemainingMs(deadline)))) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

bool PeerConnection::WaitClosedByOther(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    while (WaitReadable(fd_, RemainingMs(deadline))) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return true;
    }
    return false;
}

int PeerConnection::PendingBytes() const {
    int pending = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &pending) != 0) return 0;
    return pending;
}

void PeerConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void PeerConnection::Reset() {
    if (fd_ < 0) return;
    linger abortive{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    Close();
}

void PeerConnection::ShrinkReceiveBuffer() {
    const int size = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

PeerListener::PeerListener(std::uint16_t port, bool reuse) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    if (reuse) {
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in address = LoopbackAddress(port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0) {
        Close();
        return;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ::ntohs(address.sin_port);
}

PeerListener::~PeerListener() { Close(); }

PeerConnection PeerListener::Accept(int timeoutMs) {
    if (fd_ < 0 || !WaitReadable(fd_, timeoutMs)) return PeerConnection();
    // The listener does not block (a connection gone since the poll makes
    // accept fail instead of wait); the accepted socket blocks as before.
    return PeerConnection(::accept(fd_, nullptr, nullptr));
}

bool PeerListener::HasPending(int timeoutMs) { return fd_ >= 0 && WaitReadable(fd_, timeoutMs); }

void PeerListener::ShrinkReceiveBuffer() {
    const int size = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

void PeerListener::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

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
        const bool loopbackReaches = address == 0 || address == ::htonl(INADDR_LOOPBACK) ||
                                     address == INADDR_LOOPBACK;
        listening = state == 0x0A && localPort == port && loopbackReaches;
    }
    std::fclose(table);
    return listening;
}

std::string PatternBytes(std::size_t count, unsigned seed) {
    std::string data(count, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        data[i] = static_cast<char>(state >> 24);
    }
    return data;
}
