// The one reset of the connection: back to idle with two fresh sockets.
#include <mutex>

#include "app/AppContext.h"
#include "net/FreshSocket.h"

void AppContext::Disconnect() {
    active = 0;
    fileSendActive = 0;
    serverMode = 0;
    {
        // Closing wakes a blocking call of the worker on these sockets.
        std::lock_guard<std::mutex> lock(connectionLock);
        RenewConnectionSockets(*this);
    }
    // Window calls only outside the lock: from the worker they wait for the
    // window thread.
    EnableConnectionControls(0);
    SetWindowTextA(connectButton, "Verbinden");
    SetWindowTextA(statusGroup, "Status : keine Verbindung");
}
