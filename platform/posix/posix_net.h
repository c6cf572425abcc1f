// Plain wrappers over the POSIX socket, poll and resolver calls, for the
// Windows Sockets side of the layer. platform/sockets.h takes over the POSIX
// names (socket, bind, sockaddr, hostent...), so no translation unit can see
// both; this header uses neither and the wrappers' sources see only POSIX.
//
// Every wrapper that can fail returns a value >= 0 on success and the negated
// errno value on failure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace posix_net {

// Readiness of a descriptor, independent of <poll.h>'s values.
enum Readiness : int {
    kReadable = 1,
    kWritable = 2,
    kUrgent = 4,
    kHungUp = 8,
    kFailed = 16,
    kWoken = 32,  // the wake-up event of the wait was signalled
};

// Addresses and ports are in network byte order throughout.

// A TCP/IPv4 socket, non-blocking (the layer waits in poll, where a close
// can wake it) and close-on-exec (a started child inherits none).
int OpenTcpSocket();
// An event that wakes every wait on it once signalled, and stays signalled.
int OpenWakeEvent();
void SignalWakeEvent(int event);
void CloseDescriptor(int descriptor);

// Sets SO_REUSEADDR, then binds.
int BindReusable(int socket, std::uint32_t address, std::uint16_t port);
int LocalAddress(int socket, std::uint32_t* address, std::uint16_t* port);
int Listen(int socket, int backlog);
// 0 when connected at once, -EINPROGRESS while the handshake runs.
int StartConnect(int socket, std::uint32_t address, std::uint16_t port);
// The outcome of a finished non-blocking connect: 0 or a positive errno.
int PendingError(int socket);
// Dissolves a failed connect, so that the socket may connect again (Linux
// would otherwise fail the next attempt with ECONNABORTED).
void ForgetFailedConnect(int socket);
// A new non-blocking, close-on-exec descriptor, or -EAGAIN when no client is
// waiting. Connections that fail while queued are skipped.
int Accept(int socket, std::uint32_t* address, std::uint16_t* port);

// One non-blocking send without SIGPIPE, or one non-blocking receive; both
// restart after EINTR. -EAGAIN when the call would block.
long SendSome(int socket, const char* buffer, std::size_t length);
long ReceiveSome(int socket, char* buffer, std::size_t length, bool peek);

int SetLinger(int socket, bool on, int seconds);
int SetBufferSize(int socket, bool sendBuffer, int bytes);

// Waits without limit until the socket is ready as wanted (Readiness bits)
// or the wake-up event is signalled; returns the bits that hold.
int WaitUntilReady(int socket, int wanted, int wakeEvent);

struct PollItem {
    int descriptor;  // negative: skipped
    int wanted;      // Readiness bits
    int ready;       // out: Readiness bits; hang-up and failure always count
};
// poll(2) over any descriptor numbers; timeoutNs < 0 waits without limit.
// Restarts after EINTR with the time that is left. Returns the number of
// items with ready bits.
int PollItems(PollItem* items, std::size_t count, std::int64_t timeoutNs);

// Host names and addresses.
enum class ResolveStatus { kResolved, kNotFound, kTryAgain, kFailed, kNoAddress };
// IPv4 addresses of a name through getaddrinfo with AI_CANONNAME, in the
// resolver's order, and the canonical name (cut to canonicalSize - 1).
ResolveStatus ResolveIPv4(const char* name, char* canonical, std::size_t canonicalSize, std::uint32_t* addresses,
                          std::size_t capacity, std::size_t* count);
// Copies a C string into a buffer of size bytes, cut to size - 1 characters.
void CopyCut(const char* from, char* to, std::size_t size);
// The machine's host name; false when it cannot be read.
bool HostName(char* name, std::size_t size);

}  // namespace posix_net
