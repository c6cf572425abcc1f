// Connecting to the server named in the server and port fields.
#include <cstdio>

#include "app/AppContext.h"
#include "app/LockedCopy.h"
#include "net/AttemptTarget.h"
#include "net/ConnectionTexts.h"

AttemptResult AppContext::ConnectAsClient() {
    const AttemptStart start = ResetAndResolveFields(*this, kConnectFailedCaption);
    if (!start.ready) return start.ended;
    const AttemptTarget& target = start.target;

    // The blocking connect runs on a copy, without the lock: a Disconnect
    // closing the socket meanwhile makes it fail.
    const SOCKET socketToConnect = CopyUnderLock(connectionLock, dataSocket);
    if (connect(socketToConnect, reinterpret_cast<const sockaddr*>(&target.address), sizeof target.address) ==
        SOCKET_ERROR) {
        SetWindowTextA(statusGroup, kConnectFailedCaption);
        return Done;
    }

    serverMode = 0;
    char notice[300];
    std::snprintf(notice, sizeof notice, "Mit %s:%i verbunden.", target.hostName, target.port);
    return CompleteAttempt(*this, target, "Status : Verbindung aufgebaut", "Servername : ", notice);
}
