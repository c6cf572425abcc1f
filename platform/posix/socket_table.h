// The layer's socket handles: what a SOCKET value names, and the table that
// maps handles to open sockets. Shared by the Windows Sockets side only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/sockets.h"

enum class SocketState { kFresh, kBound, kListening, kConnecting, kConnected };

// One open socket. Calls hold a reference for as long as they use it;
// closesocket takes it out of the table and wakes the calls inside it, and
// the descriptors are closed when the last reference goes.
struct SocketEntry {
    SocketEntry(int descriptor, int wakeEvent, SocketState initial);
    ~SocketEntry();
    SocketEntry(const SocketEntry&) = delete;
    SocketEntry& operator=(const SocketEntry&) = delete;

    // Marks the socket closed and wakes every wait on it.
    void BeginClose();
    bool Closing() const { return closing.load(std::memory_order_acquire); }

    const int descriptor;
    const int wakeEvent;
    std::atomic<SocketState> state;
    std::atomic<bool> closing{false};
    // Set by ioctlsocket FIONBIO: send, recv and accept do not wait.
    std::atomic<bool> nonBlocking{false};
    // The error of a connection that was lost (reset, aborted, timed out):
    // every later send and recv reports it, as the platform does, where
    // POSIX reports it once and then end of stream.
    std::atomic<int> lostError{0};
    // The local address given to bind (network order); port 0 when unbound.
    std::atomic<std::uint32_t> boundAddress{0};
    std::atomic<std::uint16_t> boundPort{0};
    // Serialises bind, listen and connect, which change the state.
    std::mutex stateMutex;
    // Keeps concurrent sends whole: one send's bytes are never interleaved
    // with another's.
    std::mutex sendMutex;
};

using SocketRef = std::shared_ptr<SocketEntry>;

// Thread-safe; usable from static initialisation until the process ends.
class SocketTable {
public:
    static SocketTable& Instance();

    // The WSAStartup count: sockets work while it is above 0.
    void Start();
    // Takes one start back; the last one returns every open socket, for the
    // caller to close. False when nothing was started.
    bool Stop(std::vector<SocketRef>* closed);
    bool Started();

    // A handle never handed out before; INVALID_SOCKET with
    // WSANOTINITIALISED when cleaned up meanwhile.
    SOCKET Add(SocketRef entry);
    SocketRef Find(SOCKET handle);
    SocketRef Remove(SOCKET handle);
    std::vector<SocketRef> Snapshot();

private:
    SocketTable() = default;
    std::mutex mutex_;
    int startCount_ = 0;
    // Handles look like the platform's (multiples of 4) and are never 0.
    SOCKET nextHandle_ = 0x104;
    std::unordered_map<SOCKET, SocketRef> sockets_;
};

// Enters a descriptor that OpenTcpSocket or Accept gave (a negative errno
// when it failed) with a wake event of its own. INVALID_SOCKET with the
// thread's error set when there is no descriptor, no wake event or no table
// to enter it in; a descriptor it was given is then closed.
SOCKET AddDescriptor(int descriptor, SocketState initial);

// The open socket a handle names; null with the thread's error set to
// WSANOTINITIALISED or WSAENOTSOCK.
SocketRef AcquireSocket(SOCKET handle);

// Waits until the socket is ready as wanted (posix_net Readiness bits) or is
// closed: 0, or a Windows Sockets code (WSAEINTR when closed). *ready, when
// given, receives the bits that hold.
int WaitOn(const SocketEntry& entry, int wanted, int* ready = nullptr);

// Sets the thread's error and returns SOCKET_ERROR.
int FailWith(int error);
// The Windows Sockets code for an errno value.
int WsaErrorFromErrno(int error);
// True for errors after which the connection is gone for good.
bool IsConnectionLost(int wsaError);
