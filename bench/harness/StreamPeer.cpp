#include "bench/harness/StreamPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include <QFile>

#include "bench/harness/ProcessStats.h"

namespace {

sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// 0: timed out, >0: ready, <0: error.
int WaitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int result;
    do {
        result = poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result;
}

std::uint64_t NextRandom(std::uint64_t& state) {
    // splitmix64: fast, and every byte value turns up.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

ByteSource RandomBytes(std::uint64_t seed) {
    return [state = seed](char* buffer, std::size_t size) mutable {
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            const std::uint64_t value = NextRandom(state);
            for (int b = 0; b < 8; ++b) buffer[i + b] = static_cast<char>(value >> (8 * b));
        }
        for (; i < size; ++i) buffer[i] = static_cast<char>(NextRandom(state));
    };
}

ByteSource TextLines(std::uint64_t seed) {
    // Words of a status feed; lines of 40 to 100 characters.
    static const char* const kWords[] = {"status",  "value", "sensor", "42.7",  "OK",     "temperature", "channel",
                                         "reading", "=",     "ms",     "frame", "0x1F3A", "ready",       "level"};
    return [state = seed, pending = std::string()](char* buffer, std::size_t size) mutable {
        std::size_t filled = 0;
        while (filled < size) {
            if (pending.empty()) {
                const std::size_t length = 40 + NextRandom(state) % 61;
                while (pending.size() < length) {
                    pending += kWords[NextRandom(state) % (sizeof kWords / sizeof kWords[0])];
                    pending += ' ';
                }
                pending.resize(length);
                pending += "\r\n";
            }
            const std::size_t take = std::min(pending.size(), size - filled);
            pending.copy(buffer + filled, take);
            pending.erase(0, take);
            filled += take;
        }
    };
}

ByteSource LineFreeText() {
    return [n = std::uint64_t{0}](char* buffer, std::size_t size) mutable {
        for (std::size_t i = 0; i < size; ++i, ++n) buffer[i] = static_cast<char>('!' + (n * 7 + n / 13) % 94);
    };
}

PeerSocket& PeerSocket::operator=(PeerSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

PeerSocket PeerSocket::ConnectTo(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return PeerSocket();
    const sockaddr_in address = LoopbackAddress(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return PeerSocket();
    }
    return PeerSocket(fd);
}

int PeerSocket::Release() { return std::exchange(fd_, -1); }

bool PeerSocket::SendAll(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t sent = send(fd_, data + done, size - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

long PeerSocket::ReadSome(char* buffer, std::size_t size, int timeoutMs) {
    const int ready = WaitFor(fd_, POLLIN, timeoutMs);
    if (ready == 0) return -2;
    if (ready < 0) return -1;
    ssize_t got;
    do {
        got = recv(fd_, buffer, size, 0);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<long>(got);
}

bool PeerSocket::WaitClosedByOther(int timeoutMs) {
    const double deadline = Now() + timeoutMs / 1000.0;
    std::vector<char> buffer(kBlock);
    while (Now() < deadline) {
        const long got = ReadSome(buffer.data(), buffer.size(), static_cast<int>((deadline - Now()) * 1000) + 1);
        if (got == 0 || got == -1) return true;
    }
    return false;
}

void PeerSocket::ShrinkReceiveBuffer() {
    const int size = 4096;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

void PeerSocket::Close() {
    if (fd_ >= 0) close(Release());
}

void PeerSocket::Reset() {
    if (fd_ < 0) return;
    const linger abortive{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    Close();
}

PeerListener::PeerListener(std::uint16_t port, int backlog, int receiveBuffer, int segment) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (segment > 0) setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    sockaddr_in address = LoopbackAddress(port);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
    port_ = ntohs(address.sin_port);
}

PeerListener::~PeerListener() { Close(); }

PeerSocket PeerListener::Accept(int timeoutMs) {
    if (fd_ < 0 || WaitFor(fd_, POLLIN, timeoutMs) <= 0) return PeerSocket();
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return PeerSocket(fd);
}

void PeerListener::Close() {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
}

QuickOutcome ConnectAndLeave(std::uint16_t port, int timeoutMs, QuickLeave leave) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return QuickOutcome::Refused;
    const sockaddr_in address = LoopbackAddress(port);
    int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result != 0 && errno == EINPROGRESS) {
        if (WaitFor(fd, POLLOUT, timeoutMs) <= 0) {
            close(fd);
            return QuickOutcome::TimedOut;
        }
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        result = error == 0 ? 0 : -1;
    }
    if (result != 0) {
        close(fd);
        return QuickOutcome::Refused;
    }
    if (leave == QuickLeave::SendThenClose) (void)!send(fd, "flood\r\n", 7, MSG_NOSIGNAL);
    if (leave == QuickLeave::Reset) {
        const linger abortive{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    close(fd);
    return QuickOutcome::Connected;
}

std::uint16_t FreeLoopbackPort() {
    PeerListener probe;
    return probe.port();
}

StreamSender::StreamSender(PeerSocket socket, ByteSource source, std::uint64_t limit)
    : StreamSender(std::move(socket), std::move(source), limit, 0, nullptr) {}

StreamSender::StreamSender(PeerSocket socket, ByteSource source, std::uint64_t limit, std::uint64_t lead,
                           TakenCount taken)
    : socket_(std::move(socket)), lead_(lead), taken_(std::move(taken)) {
    thread_ = std::thread([this, source = std::move(source), limit]() mutable { Run(std::move(source), limit); });
}

void StreamSender::WaitForRoom(std::size_t size) {
    if (lead_ == 0 || !taken_) return;
    while (!stop_ && sent_ + size > taken_() + lead_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StreamSender::~StreamSender() {
    Stop();
    Join();
}

void StreamSender::Run(ByteSource source, std::uint64_t limit) {
    std::vector<char> block(kBlock);
    while (!stop_ && (limit == 0 || sent_ < limit)) {
        std::size_t size = lead_ ? std::min<std::size_t>(block.size(), lead_ / 4) : block.size();
        if (limit != 0 && limit - sent_ < size) size = static_cast<std::size_t>(limit - sent_);
        WaitForRoom(size);
        source(block.data(), size);
        // Sent in pieces that wait at most a moment, so that Stop is seen.
        std::size_t done = 0;
        while (done < size && !stop_) {
            const int ready = WaitFor(socket_.fd(), POLLOUT, 50);
            if (ready < 0) break;
            if (ready == 0) continue;
            const ssize_t sent = send(socket_.fd(), block.data() + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (sent <= 0) {
                failed_ = true;
                finished_ = true;
                return;
            }
            hash_.addData(QByteArrayView(block.data() + done, sent));
            done += static_cast<std::size_t>(sent);
            sent_ += static_cast<std::uint64_t>(sent);
        }
    }
    finished_ = true;
}

void StreamSender::Join() {
    if (thread_.joinable()) thread_.join();
}

void StreamSender::Stop() { stop_ = true; }

std::string StreamSender::Sha256Hex() const { return hash_.result().toHex().toStdString(); }

StreamReader::StreamReader(PeerSocket socket) : socket_(std::move(socket)) {
    thread_ = std::thread([this] { Run(); });
}

StreamReader::~StreamReader() {
    Stop();
    Join();
}

void StreamReader::Run() {
    std::vector<char> block(kBlock);
    while (!stop_) {
        const long got = socket_.ReadSome(block.data(), block.size(), 50);
        if (got == -2) continue;
        if (got <= 0) break;
        const double at = Now();
        if (received_ == 0) firstAt_ = at;
        lastAt_ = at;
        hash_.addData(QByteArrayView(block.data(), got));
        received_ += static_cast<std::uint64_t>(got);
    }
    ended_ = true;
}

void StreamReader::Join() {
    if (thread_.joinable()) thread_.join();
}

void StreamReader::Stop() { stop_ = true; }

std::string StreamReader::Sha256Hex() const { return hash_.result().toHex().toStdString(); }

std::string FileSha256Hex(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return hash.result().toHex().toStdString();
}

long long FileSize(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return -1;
    return static_cast<long long>(info.st_size);
}

StreamSender::TakenCount TakenInto(const std::string& streamPath) {
    return [streamPath] { return static_cast<std::uint64_t>(std::max(0LL, FileSize(streamPath))); };
}
