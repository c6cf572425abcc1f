// Connecting to the server named in the server and port fields.
#include <cstdio>

#include "app/AppContext.h"
#include "log/StreamNotices.h"
#include "net/AttemptTarget.h"
#include "net/ConnectionTexts.h"

AttemptResult AppContext::ConnectAsClient() {
    AttemptTarget target;
    AttemptResult ended;
    if (!PrepareAttempt(*this, &target, kConnectFailedCaption, &ended)) return ended;

    // The blocking connect runs on a copy, without the lock: a Disconnect
    // closing the socket meanwhile makes it fail.
    SOCKET socketToConnect;
    {
        std::lock_guard<std::mutex> lock(connectionLock);
        socketToConnect = dataSocket;
    }
    if (connect(socketToConnect, reinterpret_cast<const sockaddr*>(&target.address), sizeof target.address) ==
        SOCKET_ERROR) {
        SetWindowTextA(statusGroup, kConnectFailedCaption);
        return Done;
    }

    active = 1;
    serverMode = 0;
    EnableConnectionControls(TRUE);
    SetWindowTextA(statusGroup, "Status : Verbindung aufgebaut");
    ShowAttemptUp(*this, target, "Servername : ");

    char text[600];
    std::snprintf(text, sizeof text, "Mit %s:%i verbunden.", target.hostName, target.port);
    LogWithStreamFile(*this, text);

    // Return in the server field may have disconnected on the window thread
    // while the window was being set up; finish in the idle state it asked
    // for rather than showing a connection that is gone.
    if (!active) Disconnect();
    return Done;
}
