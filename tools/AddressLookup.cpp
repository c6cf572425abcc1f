// The address lookup's exchange with the web service, one step per tick.
#include <cstring>
#include <mutex>
#include <string>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "tools/LookupEndpoint.h"
#include "tools/LookupReply.h"
#include "tools/LookupService.h"

namespace {

constexpr char kCaption[] = "Internet-IP-Adresse";
constexpr int kReceiveLimit = 10000;
constexpr std::size_t kReceiveBlockSize = 10005;

// Shows a status or result text in the dialog that registered last; the
// worker waits until the window thread has set it.
void ShowLookupText(const char* text) {
    SendMessageA(app.lookupDialog.load(), UM_LOOKUP_TEXT, reinterpret_cast<WPARAM>(text), 0);
}

// Ends the lookup, unless "Start" has asked for a new one meanwhile: that
// one is then served on the next tick.
void EndLookup(bool closeSocket) {
    std::lock_guard<std::mutex> lock(app.toolLock);
    if (!app.lookupConnected.load()) return;
    app.lookupActive = 0;
    if (closeSocket) {
        closesocket(app.lookupSocket);
        app.lookupSocket = INVALID_SOCKET;
    }
}

void FailLookup(const char* text) {
    MessageBoxA(nullptr, text, kCaption, MB_OK);
    EndLookup(false);
}

// Phase 1: a new connection to the service and the request for its page.
void ConnectAndRequest() {
    SOCKET lookup;
    {
        std::lock_guard<std::mutex> lock(app.toolLock);
        app.lookupConnected = 1;
        // The socket of the previous lookup, if there is one.
        closesocket(app.lookupSocket);
        app.lookupSocket = socket(AF_INET, SOCK_STREAM, 0);
        lookup = app.lookupSocket;
    }
    const sockaddr_in service = LookupServiceAddress();
    if (connect(lookup, reinterpret_cast<const sockaddr*>(&service), sizeof service) == SOCKET_ERROR) {
        FailLookup("Fehler beim Verbinden zum Server");
        return;
    }
    ShowLookupText("Mit Server verbunden");
    const std::string request = std::string("GET / HTTP/1.0\r\nHost: ") + LOOKUP_HOST_NAME + "\r\n\r\n";
    if (send(lookup, request.data(), static_cast<int>(request.size()), 0) == SOCKET_ERROR) {
        FailLookup("Fehler beim Senden der Anfrage");
        return;
    }
    ShowLookupText("Anfrage");
}

// Phase 2: takes what has arrived of the reply and looks for the title.
void ReceiveAndScan() {
    char block[kReceiveBlockSize] = {};
    int received;
    {
        std::lock_guard<std::mutex> lock(app.toolLock);
        FD_ZERO(&app.lookupReadSet);
        FD_SET(app.lookupSocket, &app.lookupReadSet);
        select(0, &app.lookupReadSet, nullptr, nullptr, &app.pollTimeout);
        if (!FD_ISSET(app.lookupSocket, &app.lookupReadSet)) return;
        received = recv(app.lookupSocket, block, kReceiveLimit, 0);
    }
    if (received == SOCKET_ERROR) {
        FailLookup("Fehler beim Empfangen der Daten");
        return;
    }
    if (received == 0) {
        // The service closed the connection without a title: the field keeps
        // its last status.
        EndLookup(false);
        return;
    }
    block[received] = '\0';
    ShowLookupText("Empfang");
    char address[kLookupResultSize];
    if (!ScanTitleAddress(block, LOOKUP_TITLE_MARKER, address)) return;
    ShowLookupText(address);
    EndLookup(true);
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
        ConnectAndRequest();
    } else {
        ReceiveAndScan();
    }
}
