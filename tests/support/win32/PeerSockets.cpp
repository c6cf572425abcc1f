// The peers' socket calls over the system's Windows Sockets, started here
// for the peers' own use (the program's start and cleanup do not touch it).
#include "tests/support/PeerSockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <climits>
#include <vector>

namespace peer_sockets {

namespace {

// Winsock counts its starts: this one outlives the program's WSACleanup.
void StartWinsockOnce() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    static_cast<void>(started);
}

SOCKET Handle(PeerSocket socket) { return static_cast<SOCKET>(socket); }

sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

timeval Timeout(int timeoutMs) { return timeval{timeoutMs / 1000, (timeoutMs % 1000) * 1000}; }

void SetNonBlocking(PeerSocket socket, bool on) {
    u_long mode = on ? 1 : 0;
    ioctlsocket(Handle(socket), FIONBIO, &mode);
}

int Length(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

}  // namespace

PeerSocket Open() {
    StartWinsockOnce();
    return static_cast<PeerSocket>(socket(AF_INET, SOCK_STREAM, 0));
}

void Close(PeerSocket socket) { closesocket(Handle(socket)); }

PeerSocket BeginConnect(std::uint16_t port) {
    const PeerSocket socket = Open();
    if (socket == kNoPeerSocket) return kNoPeerSocket;
    SetNonBlocking(socket, true);
    const sockaddr_in address = LoopbackAddress(port);
    if (connect(Handle(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
        Close(socket);
        return kNoPeerSocket;
    }
    return socket;
}

// A connect that failed shows in the exception set, one that succeeded in
// the write set.
ConnectState WaitConnected(PeerSocket socket, int timeoutMs) {
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(Handle(socket), &writable);
    FD_SET(Handle(socket), &failed);
    timeval timeout = Timeout(timeoutMs);
    const int ready = select(0, nullptr, &writable, &failed, &timeout);
    if (ready == 0) return ConnectState::UnderWay;
    if (ready < 0 || FD_ISSET(Handle(socket), &failed)) return ConnectState::Failed;
    int error = 0;
    int length = sizeof error;
    const bool ok =
        getsockopt(Handle(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0;
    return ok ? ConnectState::Connected : ConnectState::Failed;
}

void MakeBlocking(PeerSocket socket) { SetNonBlocking(socket, false); }

// SO_REUSEADDR is Windows' own: it would also let a second listener share a
// port in use. Under Wine it is the Linux option beneath, as on Linux.
bool Listen(PeerSocket socket, std::uint16_t port, bool reuse, int backlog) {
    if (reuse) {
        const BOOL on = TRUE;
        setsockopt(Handle(socket), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    }
    const sockaddr_in address = LoopbackAddress(port);
    if (bind(Handle(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(Handle(socket), backlog) != 0) {
        return false;
    }
    SetNonBlocking(socket, true);
    return true;
}

std::uint16_t LocalPort(PeerSocket socket) {
    sockaddr_in address{};
    int length = sizeof address;
    if (getsockname(Handle(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// An accepted socket takes the listener's properties, its mode too: it is
// made to block.
PeerSocket Accept(PeerSocket listener) {
    const SOCKET accepted = accept(Handle(listener), nullptr, nullptr);
    if (accepted == INVALID_SOCKET) return kNoPeerSocket;
    MakeBlocking(static_cast<PeerSocket>(accepted));
    return static_cast<PeerSocket>(accepted);
}

bool WaitReadable(PeerSocket socket, int timeoutMs) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Handle(socket), &readable);
    timeval timeout = Timeout(timeoutMs);
    return select(0, &readable, nullptr, nullptr, &timeout) > 0;
}

long SendSome(PeerSocket socket, const char* data, std::size_t size) {
    return send(Handle(socket), data, Length(size), 0);
}

long ReceiveSome(PeerSocket socket, char* buffer, std::size_t size) {
    return recv(Handle(socket), buffer, Length(size), 0);
}

void ShutdownBoth(PeerSocket socket) { shutdown(Handle(socket), SD_BOTH); }

int PendingBytes(PeerSocket socket) {
    u_long pending = 0;
    if (ioctlsocket(Handle(socket), FIONREAD, &pending) != 0) return 0;
    return pending > INT_MAX ? INT_MAX : static_cast<int>(pending);
}

void CloseAbortively(PeerSocket socket) {
    linger abortive{1, 0};
    setsockopt(Handle(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
}

void SetReceiveBuffer(PeerSocket socket, int bytes) {
    setsockopt(Handle(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

void SetSendBuffer(PeerSocket socket, int bytes) {
    setsockopt(Handle(socket), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

}  // namespace peer_sockets

bool LoopbackPortListening(std::uint16_t port) {
    ULONG size = 0;
    std::vector<char> buffer;
    DWORD result = ERROR_INSUFFICIENT_BUFFER;
    for (int tries = 0; tries < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++tries) {
        buffer.resize(size > 0 ? size : sizeof(MIB_TCPTABLE));
        size = static_cast<ULONG>(buffer.size());
        result = GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(buffer.data()), &size, FALSE);
    }
    if (result != NO_ERROR) return false;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& row = table->table[i];
        // Both in network order; the port in the low 16 bits.
        const bool loopbackReaches = row.dwLocalAddr == 0 || row.dwLocalAddr == htonl(INADDR_LOOPBACK);
        if (row.dwState == MIB_TCP_STATE_LISTEN && ntohs(static_cast<u_short>(row.dwLocalPort)) == port &&
            loopbackReaches) {
            return true;
        }
    }
    return false;
}
