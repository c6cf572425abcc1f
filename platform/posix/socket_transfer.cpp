// send and recv on a connected socket: blocking for the caller unless the
// socket is non-blocking, and a closesocket from another thread ends them at
// once.
#include <cerrno>
#include <mutex>

#include "platform/posix/posix_net.h"
#include "platform/posix/socket_table.h"

namespace {

// Checks shared by send and recv; 0 when the call may go ahead.
int RefusalOf(const SocketEntry& entry, const char* buffer, int length) {
    if (length < 0 || (buffer == nullptr && length > 0)) return WSAEFAULT;
    if (entry.state.load() != SocketState::kConnected) return WSAENOTCONN;
    return entry.lostError.load();
}

// The Windows Sockets code of a failed transfer; a lost connection stays
// lost for every later call.
int Failure(SocketEntry& entry, int negatedErrno) {
    int error = WsaErrorFromErrno(-negatedErrno);
    if (IsConnectionLost(error)) entry.lostError.store(error);
    return error;
}

// A non-blocking send: what fits now, a short count included. A send of
// another thread under way is not waited for either: its bytes must not be
// interleaved with these, so nothing fits now.
int SendWithoutWaiting(SocketEntry& entry, const char* buffer, int length) {
    std::unique_lock<std::mutex> lock(entry.sendMutex, std::try_to_lock);
    if (!lock.owns_lock()) return FailWith(WSAEWOULDBLOCK);
    int sent = 0;
    while (sent < length) {
        if (entry.Closing()) return FailWith(WSAEINTR);
        long result = posix_net::SendSome(entry.descriptor, buffer + sent, static_cast<std::size_t>(length - sent));
        if (result == -EAGAIN) break;
        if (result < 0) return FailWith(Failure(entry, static_cast<int>(result)));
        sent += static_cast<int>(result);
    }
    if (sent == 0 && length > 0) return FailWith(WSAEWOULDBLOCK);
    return sent;
}

}  // namespace

int send(SOCKET s, const char* buffer, int length, int flags) {
    SocketRef entry = AcquireSocket(s);
    if (entry == nullptr) return SOCKET_ERROR;
    if (flags != 0) return FailWith(WSAEOPNOTSUPP);
    if (int refusal = RefusalOf(*entry, buffer, length)) return FailWith(refusal);
    if (entry->nonBlocking.load()) return SendWithoutWaiting(*entry, buffer, length);
    std::lock_guard<std::mutex> lock(entry->sendMutex);
    // Partial writes are continued until the whole buffer is out: the caller
    // never sees a short count.
    int sent = 0;
    while (sent < length) {
        if (entry->Closing()) return FailWith(WSAEINTR);
        long result = posix_net::SendSome(entry->descriptor, buffer + sent, static_cast<std::size_t>(length - sent));
        if (result >= 0) {
            sent += static_cast<int>(result);
        } else if (result == -EAGAIN) {
            if (int error = WaitOn(*entry, posix_net::kWritable)) return FailWith(error);
        } else {
            return FailWith(Failure(*entry, static_cast<int>(result)));
        }
    }
    return sent;
}

int recv(SOCKET s, char* buffer, int length, int flags) {
    SocketRef entry = AcquireSocket(s);
    if (entry == nullptr) return SOCKET_ERROR;
    if (flags != 0 && flags != MSG_PEEK) return FailWith(WSAEOPNOTSUPP);
    if (int refusal = RefusalOf(*entry, buffer, length)) return FailWith(refusal);
    for (;;) {
        if (entry->Closing()) return FailWith(WSAEINTR);
        long result =
            posix_net::ReceiveSome(entry->descriptor, buffer, static_cast<std::size_t>(length), flags == MSG_PEEK);
        if (result >= 0) return static_cast<int>(result);
        if (result != -EAGAIN) return FailWith(Failure(*entry, static_cast<int>(result)));
        if (entry->nonBlocking.load()) return FailWith(WSAEWOULDBLOCK);
        if (int error = WaitOn(*entry, posix_net::kReadable)) return FailWith(error);
    }
}
