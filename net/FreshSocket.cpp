#include "net/FreshSocket.h"

SOCKET NewTcpSocket() { return socket(AF_INET, SOCK_STREAM, 0); }

void RenewSocket(SOCKET& socket) {
    closesocket(socket);
    socket = NewTcpSocket();
}

void RenewConnectionSockets(AppContext& context) {
    RenewSocket(context.dataSocket);
    RenewSocket(context.listenSocket);
    ++context.connectionNumber;
}
