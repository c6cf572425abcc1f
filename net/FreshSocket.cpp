#include "net/FreshSocket.h"

#include "net/ReceiveBuffer.h"

SOCKET NewTcpSocket() { return socket(AF_INET, SOCK_STREAM, 0); }

void RenewSocket(SOCKET& socket) {
    closesocket(socket);
    socket = NewTcpSocket();
}

void RenewConnectionSockets(AppContext& context) {
    RenewSocket(context.dataSocket);
    RenewSocket(context.listenSocket);
    // Every attempt and every listening again starts here, so both are sized
    // before they connect or listen (a client the server accepts takes the
    // listening socket's size).
    SizeReceiveBuffer(context.dataSocket);
    SizeReceiveBuffer(context.listenSocket);
    ++context.connectionNumber;
}
