#include "net/ReceiveBuffer.h"

void SizeReceiveBuffer(SOCKET socket) {
    const int bytes = kReceiveBufferBytes;
    // Refused, the system's own size stays: the connection works as before,
    // only more slowly against a peer that sends flat out.
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}
