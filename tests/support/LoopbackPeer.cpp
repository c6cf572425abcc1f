// The peer's logic, the same on both systems; the socket calls themselves
// are the system's own (tests/support/PeerSockets.h).
#include "tests/support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "tests/support/PeerSockets.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace sockets = peer_sockets;

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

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
        // The other's sender works on the other's socket: it ends first.
        if (other.sender_.joinable()) other.JoinSender(kSenderEndTimeoutMs);
        socket_ = std::exchange(other.socket_, kNoPeerSocket);
        senderOk_ = other.senderOk_.load();
    }
    return *this;
}

PeerConnection PeerConnection::ConnectTo(std::uint16_t port) { return ConnectTo(port, kConnectTimeoutMs); }

PeerConnection PeerConnection::ConnectTo(std::uint16_t port, int timeoutMs) {
    // Without blocking, so that a listener whose queue is full (it drops the
    // handshake) makes this fail after timeoutMs rather than minutes.
    const PeerSocket socket = sockets::BeginConnect(port);
    if (socket == kNoPeerSocket) return PeerConnection();
    if (sockets::WaitConnected(socket, timeoutMs) != sockets::ConnectState::Connected) {
        sockets::Close(socket);
        return PeerConnection();
    }
    sockets::MakeBlocking(socket);
    return PeerConnection(socket);
}

bool PeerConnection::SendAll(const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const long sent = sockets::SendSome(socket_, data.data() + done, data.size() - done);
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
    if (!ended && socket_ != kNoPeerSocket) sockets::ShutdownBoth(socket_);
    sender_.join();
    return ended && senderOk_;
}

std::string PeerConnection::ReadExactly(std::size_t count, int timeoutMs) {
    std::string data;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    while (data.size() < count && sockets::WaitReadable(socket_, RemainingMs(deadline))) {
        const std::size_t want = std::min(sizeof buffer, count - data.size());
        const long got = sockets::ReceiveSome(socket_, buffer, want);
        if (got <= 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

std::string PeerConnection::ReadAvailable(int quietMs, int timeoutMs) {
    std::string data;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    while (RemainingMs(deadline) > 0 && sockets::WaitReadable(socket_, std::min(quietMs, RemainingMs(deadline)))) {
        const long got = sockets::ReceiveSome(socket_, buffer, sizeof buffer);
        if (got <= 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

bool PeerConnection::WaitClosedByOther(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    while (sockets::WaitReadable(socket_, RemainingMs(deadline))) {
        if (sockets::ReceiveSome(socket_, buffer, sizeof buffer) <= 0) return true;
    }
    return false;
}

int PeerConnection::PendingBytes() const { return socket_ == kNoPeerSocket ? 0 : sockets::PendingBytes(socket_); }

void PeerConnection::Close() {
    if (socket_ != kNoPeerSocket) sockets::Close(socket_);
    socket_ = kNoPeerSocket;
}

void PeerConnection::Reset() {
    if (socket_ == kNoPeerSocket) return;
    sockets::CloseAbortively(socket_);
    Close();
}

void PeerConnection::ShrinkReceiveBuffer() { sockets::SetReceiveBuffer(socket_, 4096); }

void PeerConnection::ShrinkSendBuffer() { sockets::SetSendBuffer(socket_, 4096); }

PeerListener::PeerListener(std::uint16_t port, bool reuse) {
    socket_ = sockets::Open();
    if (socket_ == kNoPeerSocket) return;
    if (!sockets::Listen(socket_, port, reuse, 16)) {
        Close();
        return;
    }
    port_ = sockets::LocalPort(socket_);
}

PeerListener::~PeerListener() { Close(); }

PeerConnection PeerListener::Accept(int timeoutMs) {
    if (socket_ == kNoPeerSocket || !sockets::WaitReadable(socket_, timeoutMs)) return PeerConnection();
    // The listener does not block (a connection gone since the wait makes
    // the accept fail instead of wait); the accepted socket blocks.
    return PeerConnection(sockets::Accept(socket_));
}

bool PeerListener::HasPending(int timeoutMs) {
    return socket_ != kNoPeerSocket && sockets::WaitReadable(socket_, timeoutMs);
}

// Accepted connections take the listener's buffer size.
void PeerListener::ShrinkReceiveBuffer() { sockets::SetReceiveBuffer(socket_, 4096); }

void PeerListener::Close() {
    if (socket_ != kNoPeerSocket) sockets::Close(socket_);
    socket_ = kNoPeerSocket;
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
