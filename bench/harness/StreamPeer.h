// The other end of the program's connection for benchmarks and stress runs:
// POSIX sockets on 127.0.0.1 only, with a sender that streams as fast as the
// connection takes and a reader that drains, both counting and hashing what
// passed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include <QCryptographicHash>

// Fills a buffer with the next bytes of a stream.
using ByteSource = std::function<void(char* buffer, std::size_t size)>;
// Deterministic bytes of every value (NUL and 0x1A among them) from a seed.
ByteSource RandomBytes(std::uint64_t seed);
// Deterministic lines of printable text ending in CR LF, as a chatty
// service sends them.
ByteSource TextLines(std::uint64_t seed);
// Printable text that never breaks its line.
ByteSource LineFreeText();

// One TCP socket; closed when the object goes.
class PeerSocket {
public:
    PeerSocket() = default;
    explicit PeerSocket(int fd) : fd_(fd) {}
    ~PeerSocket() { Close(); }
    PeerSocket(PeerSocket&& other) noexcept : fd_(other.Release()) {}
    PeerSocket& operator=(PeerSocket&& other) noexcept;
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    // Connects to 127.0.0.1:port; invalid when that fails.
    static PeerSocket ConnectTo(std::uint16_t port);

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int Release();

    bool SendAll(const char* data, std::size_t size);
    // Waits up to timeoutMs for data; >0 bytes read, 0 closed by the other
    // side, -1 error, -2 nothing within the time.
    long ReadSome(char* buffer, std::size_t size, int timeoutMs);
    // True when the other side closed or reset within timeoutMs (data still
    // arriving is read and dropped).
    bool WaitClosedByOther(int timeoutMs);
    // A small receive buffer, so that the other side's sends soon block.
    void ShrinkReceiveBuffer();
    // Orderly close: the other side reads 0 bytes.
    void Close();
    // Abortive close: the other side sees a reset.
    void Reset();

private:
    int fd_ = -1;
};

// A listening socket on 127.0.0.1.
class PeerListener {
public:
    // port 0: a free port. backlog as for listen(). receiveBuffer > 0: the
    // receive buffer of every connection it accepts, in bytes (set before
    // listening, so the window it offers is small from the start).
    // segment > 0: the largest TCP segment of its connections.
    explicit PeerListener(std::uint16_t port = 0, int backlog = 16, int receiveBuffer = 0, int segment = 0);
    ~PeerListener();
    PeerListener(const PeerListener&) = delete;
    PeerListener& operator=(const PeerListener&) = delete;

    bool listening() const { return fd_ >= 0; }
    std::uint16_t port() const { return port_; }
    // Waits up to timeoutMs for a connection; invalid when none came.
    PeerSocket Accept(int timeoutMs);
    void Close();

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// One short-lived connection as a flood makes it: connect to 127.0.0.1:port
// waiting at most timeoutMs, then leave in the given way.
enum class QuickOutcome { Connected, Refused, TimedOut };
enum class QuickLeave { Close, SendThenClose, Reset };
QuickOutcome ConnectAndLeave(std::uint16_t port, int timeoutMs, QuickLeave leave);

// A free port on 127.0.0.1 at the moment of the call.
std::uint16_t FreeLoopbackPort();

// Sends from a source on a thread of its own, as fast as the connection
// takes, until limit bytes are out (0: no limit), Stop, or a send fails.
// Keeps the count and the SHA-256 of everything that went out.
class StreamSender {
public:
    // How much of what was sent the other side has taken so far.
    using TakenCount = std::function<std::uint64_t()>;

    StreamSender(PeerSocket socket, ByteSource source, std::uint64_t limit);
    // Keeps at most lead bytes ahead of what the other side has taken: as
    // fast as the program takes, without overrunning its socket. Flat out
    // on loopback (64 KiB segments), the program's receive buffer filled
    // with its accounting overhead long before its window, the window
    // opened again only once the socket was nearly empty or a zero-window
    // probe came (a quarter of a second and more), and every 7th to 18th
    // tick took only 3-8 KB of its 10000 bytes. With Ethernet's segments
    // (PeerListener's segment) and 32 KiB ahead, every tick takes its 10000.
    // (That was with the system's own receive buffer; the program now sizes
    // its own, and bench_user_path measures it against a flat-out peer.)
    StreamSender(PeerSocket socket, ByteSource source, std::uint64_t limit, std::uint64_t lead, TakenCount taken);
    ~StreamSender();
    StreamSender(const StreamSender&) = delete;
    StreamSender& operator=(const StreamSender&) = delete;

    // Waits for the sender to end (after the limit, or Stop); then the
    // socket can be closed or reset.
    void Join();
    void Stop();
    bool Finished() const { return finished_; }
    bool Failed() const { return failed_; }
    std::uint64_t Sent() const { return sent_; }
    // After Join: the hash of what was sent, hex.
    std::string Sha256Hex() const;
    PeerSocket& socket() { return socket_; }

private:
    void Run(ByteSource source, std::uint64_t limit);
    // Waits (seeing Stop) until sending size more keeps within the lead.
    void WaitForRoom(std::size_t size);

    PeerSocket socket_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
    std::uint64_t lead_ = 0;
    TakenCount taken_;
    std::thread thread_;
};

// Reads everything on a thread of its own until the other side closes, Stop
// or an error; counts, hashes and keeps the times of the first and last byte.
class StreamReader {
public:
    explicit StreamReader(PeerSocket socket);
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    void Join();
    void Stop();
    bool Ended() const { return ended_; }
    std::uint64_t Received() const { return received_; }
    double FirstByteAt() const { return firstAt_; }
    double LastByteAt() const { return lastAt_; }
    std::string Sha256Hex() const;

private:
    void Run();

    PeerSocket socket_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<double> firstAt_{0};
    std::atomic<double> lastAt_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// SHA-256 of a file, hex; empty when it cannot be read.
std::string FileSha256Hex(const std::string& path);
// Size of a file in bytes; -1 when missing.
long long FileSize(const std::string& path);
// What the program has taken of a peer's data: the size of its stream file.
StreamSender::TakenCount TakenInto(const std::string& streamPath);
