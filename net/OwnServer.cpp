// The own server: listens on the address and port of the fields and serves
// one client at a time.
#include <cstdio>
#include <mutex>

#include "app/AppContext.h"
#include "net/AttemptTarget.h"
#include "net/ConnectionTexts.h"
#include "net/FreshSocket.h"
#include "net/ServerListening.h"
#include "net/SocketPoll.h"

bool ListenOnServerAddress(AppContext& context) {
    const auto* address = reinterpret_cast<const sockaddr*>(&context.serverAddress);
    const bool bound = bind(context.listenSocket, address, sizeof context.serverAddress) != SOCKET_ERROR;
    const bool listening = listen(context.listenSocket, 10) != SOCKET_ERROR;
    if (bound && listening) {
        // AcceptStep accepts under connectionLock: a client that the poll
        // saw but that is gone by then must not keep it waiting.
        u_long nonBlocking = 1;
        ioctlsocket(context.listenSocket, FIONBIO, &nonBlocking);
        return true;
    }
    RenewSocket(context.listenSocket);
    return false;
}

AttemptResult AppContext::StartServer() {
    const AttemptStart start = ResetAndResolveFields(*this, kServerFailedCaption);
    if (!start.ready) return start.ended;
    const AttemptTarget& target = start.target;

    bool listening;
    {
        std::lock_guard<std::mutex> lock(connectionLock);
        serverAddress = target.address;
        listening = ListenOnServerAddress(*this);
    }
    if (!listening) {
        SetWindowTextA(statusGroup, kServerFailedCaption);
        return Done;
    }

    peerAccepted = 0;
    serverMode = 1;
    char notice[300];
    std::snprintf(notice, sizeof notice, "Server auf Port %i läuft.", target.port);
    return CompleteAttempt(*this, target, "Status : Server läuft", "Eigener Server auf ", notice);
}

void AppContext::AcceptStep() {
    std::lock_guard<std::mutex> lock(connectionLock);
    if (!IsReadableNow(listenSocket, dataReadSet, pollTimeout)) return;

    const SOCKET accepted = accept(listenSocket, nullptr, nullptr);
    // A client that could not be taken, or that was gone since the poll,
    // leaves the server waiting for the next one, with its sockets as they
    // were.
    if (accepted == INVALID_SOCKET) return;
    // It comes non-blocking like the listening socket; the connection's
    // sends block.
    u_long blocking = 0;
    ioctlsocket(accepted, FIONBIO, &blocking);
    closesocket(dataSocket);
    dataSocket = accepted;
    ++connectionNumber;
    // One client at a time: nothing listens while it is connected.
    RenewSocket(listenSocket);
    peerAccepted = 1;
}
