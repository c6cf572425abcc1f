// The buttons' requests, and the controls that work only while connected.
#include "app/AppContext.h"

void AppContext::OnConnectButton() {
    if (active) {
        Disconnect();
    } else {
        connectRequested = 1;
    }
}

void AppContext::OnSendButton() { sendRequested = 1; }

void AppContext::OnServerButton() {
    if (active) {
        Disconnect();
    } else {
        serverRequested = 1;
    }
}

void AppContext::EnableConnectionControls(BOOL enable) {
    const HWND controls[] = {inputEdit,     sendButton,    statusGroup, serverNameLabel,
                             portInfoLabel, receivedLabel, sentLabel};
    for (HWND control : controls) EnableWindow(control, enable);
}
