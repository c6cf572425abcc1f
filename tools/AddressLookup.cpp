// The address lookup's exchange with the web service, one step per tick.
#include <cstring>
#include <mutex>
#include <string>

#include "app/AppContext.h"
#include "app/DataBlock.h"
#include "app/PrivateMessages.h"
#include "net/FreshSocket.h"
#include "net/SocketPoll.h"
#include "tools/LookupEndpoint.h"
#include "tools/LookupReply.h"
#include "tools/LookupService.h"

namespace {

constexpr char kCaption[] = "Internet-IP-Adresse";

// Shows a status or result text in the dialog that registered last; the
// worker waits until the window thread has set it.
void ShowLookupText(AppContext& context, const char* text) {
    SendMessageA(context.lookupDialog.load(), UM_LOOKUP_TEXT, reinterpret_cast<WPARAM>(text), 0);
}

// Ends the lookup, unless "Start" has asked for a new one meanwhile: that
// one is then served on the next tick.
void EndLookup(AppContext& context, bool closeSocket) {
    std::lock_guard<std::mutex> lock(context.toolLock);
    if (!context.lookupConnected.load()) return;
    context.lookupActive = 0;
    if (closeSocket) {
        closesocket(context.lookupSocket);
        context.lookupSocket = INVALID_SOCKET;
    }
}

void FailLookup(AppContext& context, const char* text) {
    MessageBoxA(nullptr, text, kCaption, MB_OK);
    EndLookup(context, false);
}

// Phase 1: a new connection to the service and the request for its page.
void ConnectAndRequest(AppContext& context) {
    SOCKET lookup;
    {
        std::lock_guard<std::mutex> lock(context.toolLock);
        context.lookupConnected = 1;
        // The socket of the previous lookup, if there is one.
        RenewSocket(context.lookupSocket);
        lookup = context.lookupSocket;
    }
    const sockaddr_in service = LookupServiceAddress();
    if (connect(lookup, reinterpret_cast<const sockaddr*>(&service), sizeof service) == SOCKET_ERROR) {
        FailLookup(context, "Fehler beim Verbinden zum Server");
        return;
    }
    ShowLookupText(context, "Mit Server verbunden");
    const std::string request = std::string("GET / HTTP/1.0\r\nHost: ") + LOOKUP_HOST_NAME + "\r\n\r\n";
    if (send(lookup, request.data(), static_cast<int>(request.size()), 0) == SOCKET_ERROR) {
        FailLookup(context, "Fehler beim Senden der Anfrage");
        return;
    }
    ShowLookupText(context, "Anfrage");
}

// Phase 2: takes what has arrived of the reply and looks for the title.
void ReceiveAndScan(AppContext& context) {
    DataBlock block;
    int received;
    {
        std::lock_guard<std::mutex> lock(context.toolLock);
        if (!IsReadableNow(context.lookupSocket, context.lookupReadSet, context.pollTimeout)) return;
        received = recv(context.lookupSocket, block.bytes, kBlockBytes, 0);
    }
    if (received == SOCKET_ERROR) {
        FailLookup(context, "Fehler beim Empfangen der Daten");
        return;
    }
    if (received == 0) {
        // The service closed the connection without a title: the field keeps
        // its last status.
        EndLookup(context, false);
        return;
    }
    block.bytes[received] = '\0';
    ShowLookupText(context, "Empfang");
    char address[kLookupResultSize];
    if (!ScanTitleAddress(block.bytes, LOOKUP_TITLE_MARKER, address)) return;
    ShowLookupText(context, address);
    EndLookup(context, true);
}

}  // namespace

void AppContext::StartLookup() {
    // The phase before the flag, so that the worker never pairs the new
    // request with the phase of an earlier lookup.
    std::lock_guard<std::mutex> lock(toolLock);
    lookupConnected = 0;
    lookupActive = 1;
}

void AppContext::LookupStep() {
    if (!lookupActive.load()) return;
    if (!lookupConnected.load()) {
        ConnectAndRequest(*this);
    } else {
        ReceiveAndScan(*this);
    }
}
