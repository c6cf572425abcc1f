// The system's socket calls that the tests' own peers are made of, on
// 127.0.0.1 only: POSIX on Linux (beside the program's layer, not through
// it), Windows Sockets on Windows (started by the first call). One
// implementation per system; the peers themselves are one source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/LoopbackPeer.h"

namespace peer_sockets {

// A new TCP socket, or kNoPeerSocket.
PeerSocket Open();
void Close(PeerSocket socket);

// A connect to 127.0.0.1:port begun without blocking: the socket, with the
// connect done or under way, or kNoPeerSocket when it failed at once.
PeerSocket BeginConnect(std::uint16_t port);
enum class ConnectState { Connected, Failed, UnderWay };
// Waits up to timeoutMs for a begun connect to end.
ConnectState WaitConnected(PeerSocket socket, int timeoutMs);
// Sends and receives block again (after BeginConnect, after Listen's accept).
void MakeBlocking(PeerSocket socket);

// Binds to 127.0.0.1:port (0: a free one) and listens with the given queue
// length, without blocking; false on failure. With reuse, the bind succeeds
// while connections on the port still close.
bool Listen(PeerSocket socket, std::uint16_t port, bool reuse, int backlog);
std::uint16_t LocalPort(PeerSocket socket);
// A waiting connection of a listener, blocking; kNoPeerSocket when none.
PeerSocket Accept(PeerSocket listener);

// True when the socket has something to read (or has ended) within
// timeoutMs.
bool WaitReadable(PeerSocket socket, int timeoutMs);
// The bytes sent or received by one call; 0 or less when the connection
// ended or failed.
long SendSome(PeerSocket socket, const char* data, std::size_t size);
long ReceiveSome(PeerSocket socket, char* buffer, std::size_t size);
// Ends both directions, waking a send or receive that blocks.
void ShutdownBoth(PeerSocket socket);
int PendingBytes(PeerSocket socket);
// The next Close resets the connection instead of closing it in order.
void CloseAbortively(PeerSocket socket);
void SetReceiveBuffer(PeerSocket socket, int bytes);
void SetSendBuffer(PeerSocket socket, int bytes);

}  // namespace peer_sockets
