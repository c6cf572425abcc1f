// The other end of a connection for tests: the system's own sockets on
// 127.0.0.1 (POSIX on Linux, beside the program's layer rather than through
// it; Windows Sockets on Windows), as a server the program connects to or as
// a client of its own server.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// The system's handle of a socket: a descriptor on POSIX, a SOCKET on
// Windows; -1 (INVALID_SOCKET there) is none.
using PeerSocket = std::intptr_t;
constexpr PeerSocket kNoPeerSocket = -1;

// A free TCP port on 127.0.0.1 at the moment of the call.
std::uint16_t FreeLoopbackPort();

// One TCP connection of the peer.
class PeerConnection {
public:
    PeerConnection() = default;
    explicit PeerConnection(PeerSocket socket) : socket_(socket) {}
    ~PeerConnection();
    PeerConnection(PeerConnection&& other) noexcept;
    PeerConnection& operator=(PeerConnection&& other) noexcept;
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    // Connects to 127.0.0.1:port; invalid() when refused or not completed
    // within timeoutMs (kConnectTimeoutMs without it).
    static PeerConnection ConnectTo(std::uint16_t port);
    static PeerConnection ConnectTo(std::uint16_t port, int timeoutMs);

    bool valid() const { return socket_ != kNoPeerSocket; }

    // Sends all of data; false on failure.
    bool SendAll(const std::string& data);
    // Sends data on a thread of its own, for more than the socket buffers
    // hold; JoinSender waits for it and tells whether all went out. A send
    // still blocked after timeoutMs (kSenderEndTimeoutMs without it, also
    // when the connection goes) is ended by shutting the socket down, and
    // JoinSender gives false.
    void SendAllInBackground(std::string data);
    bool JoinSender();
    bool JoinSender(int timeoutMs);

    // Reads until exactly count bytes have come or timeoutMs has passed.
    std::string ReadExactly(std::size_t count, int timeoutMs = 5000);
    // Reads what arrives within quietMs of silence (at most timeoutMs).
    std::string ReadAvailable(int quietMs = 100, int timeoutMs = 5000);
    // True when the other side closed or reset the connection within
    // timeoutMs (data still pending is read and dropped).
    bool WaitClosedByOther(int timeoutMs = 5000);

    // Bytes that have arrived and wait to be read.
    int PendingBytes() const;

    // Orderly close: the other side reads 0 bytes.
    void Close();
    // Abortive close (SO_LINGER 0): the other side sees a reset.
    void Reset();
    // A small receive buffer, so that the other side's sends soon block
    // while nobody reads.
    void ShrinkReceiveBuffer();
    // A small send buffer, so that what it sends has to fit into the other
    // side's receive buffer while nobody reads.
    void ShrinkSendBuffer();

    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kSenderEndTimeoutMs = 30000;

private:
    PeerSocket socket_ = kNoPeerSocket;
    std::thread sender_;
    std::atomic<bool> senderOk_{false};
    std::atomic<bool> senderDone_{false};
};

// A listening socket on 127.0.0.1.
class PeerListener {
public:
    // Listens on port, or on a free port when port is 0. With reuse set, it
    // binds also while connections on the port still exist.
    explicit PeerListener(std::uint16_t port = 0, bool reuse = false);
    ~PeerListener();
    PeerListener(const PeerListener&) = delete;
    PeerListener& operator=(const PeerListener&) = delete;

    bool listening() const { return socket_ != kNoPeerSocket; }
    std::uint16_t port() const { return port_; }
    // Waits up to timeoutMs for a connection; invalid() when none came.
    PeerConnection Accept(int timeoutMs = 5000);
    // True when a connection is waiting to be accepted within timeoutMs.
    bool HasPending(int timeoutMs);
    // Connections accepted from now on get a small receive buffer from the
    // start, so the other side's sends block soon while nobody reads.
    void ShrinkReceiveBuffer();
    void Close();

private:
    PeerSocket socket_ = kNoPeerSocket;
    std::uint16_t port_ = 0;
};

// True when a socket listens on port for 127.0.0.1. Looks at the system's
// table of TCP sockets rather than connecting, so a server under test does
// not take the probe for a client.
bool LoopbackPortListening(std::uint16_t port);

// Bytes that are easy to check: a repeating pattern with every byte value,
// NUL included.
std::string PatternBytes(std::size_t count, unsigned seed = 1);
