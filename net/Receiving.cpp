// Taking what arrives on the connection, and the end of a connection.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/AppContext.h"
#include "app/DataBlock.h"
#include "log/StreamNotices.h"
#include "net/ConnectionTexts.h"
#include "net/FreshSocket.h"
#include "net/ServerListening.h"
#include "net/SocketPoll.h"

namespace {

// The client of the own server has left: listen for the next one.
void ServeNextClient(AppContext& context) {
    context.AppendLog(" ", Plain);
    context.AppendLog("Verbindung zum Client beendet (Client gegangen)", Notice);
    context.peerAccepted = 0;

    bool listening;
    {
        std::lock_guard<std::mutex> lock(context.connectionLock);
        // A Disconnect on the window thread since the receive has already
        // reset everything; listening again would undo it.
        if (!context.active) return;
        RenewConnectionSockets(context);
        listening = ListenOnServerAddress(context);
        // The server stops: its controls stay as they are until the next
        // attempt or disconnect.
        if (!listening) context.active = 0;
    }
    if (!listening) {
        SetWindowTextA(context.statusGroup, kServerFailedCaption);
        return;
    }

    context.RenewStreamFile();
    LogNewStreamFile(context);
    context.AppendLog(" ", Plain);
}

}  // namespace

void AppContext::ReceiveStep() {
    DataBlock block;
    int received;
    int error = 0;
    bool servingClient;
    {
        std::lock_guard<std::mutex> lock(connectionLock);
        if (!IsReadableNow(dataSocket, dataReadSet, pollTimeout)) return;
        // The poll said the socket is readable, so this does not wait.
        received = recv(dataSocket, block.bytes, kBlockBytes, 0);
        if (received == SOCKET_ERROR) error = WSAGetLastError();
        servingClient = serverMode != 0;
    }

    if (received == SOCKET_ERROR) {
        char text[64];
        std::snprintf(text, sizeof text, "Fehler beim empfangen : %d", error);
        AppendLog(text, Notice);
        Disconnect();
        return;
    }

    if (received > 0) {
        {
            // The exit waits for an append under way, so no stream file is
            // left with half of one.
            std::lock_guard<std::timed_mutex> appending(appendLock);
            AppendStream(block.bytes, received);
        }
        // The log shows the data as a text, up to its first zero byte.
        block.bytes[received] = '\0';
        AppendTransfer(block.bytes, Received, received);
        return;
    }

    if (servingClient) {
        ServeNextClient(*this);
        return;
    }

    AppendLog(" ", Plain);
    AppendLog("Verbindung vom Server getrennt", Notice);
    AppendLog(" ", Plain);
    Disconnect();
}
