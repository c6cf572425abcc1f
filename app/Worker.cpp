// The worker: one Tick every period, serving the requests in a fixed order.
#include "app/AppContext.h"

namespace {

using Attempt = AttemptResult (AppContext::*)();

// Repeats the attempt while the name does not resolve and the user wants to
// try again; each attempt reads the fields afresh.
void RunAttemptLoop(AppContext& context, Attempt attempt) {
    AttemptResult result;
    do {
        EnableWindow(context.connectButton, FALSE);
        EnableWindow(context.serverButton, FALSE);
        result = (context.*attempt)();
        EnableWindow(context.connectButton, TRUE);
        EnableWindow(context.serverButton, TRUE);
        if (result == ResolveFailed) {
            const int answer = MessageBoxA(nullptr, "Servername konnte nicht aufgelöst werden.\r\nErneut versuchen?",
                                           "Fehler", MB_YESNO | MB_ICONQUESTION);
            // 0: the box could not be shown (the program is ending).
            if (answer == IDNO || answer == 0) break;
        }
    } while (result != Done && context.workerRunning);
}

}  // namespace

DWORD WINAPI WorkerThread(LPVOID) {
    while (app.workerRunning) {
        app.Tick();
        Sleep(50);
    }
    // Whoever takes the handle closes it; StopWorker may be waiting on it.
    if (HANDLE self = app.workerThread.exchange(nullptr)) CloseHandle(self);
    return 1;
}

void AppContext::Tick() {
    if (connectRequested.exchange(0)) RunAttemptLoop(*this, &AppContext::ConnectAsClient);
    if (serverRequested.exchange(0)) RunAttemptLoop(*this, &AppContext::StartServer);
    // Typed text that Ctrl+Return could not send at once goes out here too.
    if (sendRequested.exchange(0)) {
        SendInput();
    } else {
        SendPendingInput();
    }
    if (lookupActive) LookupStep();
    if (active) {
        if (serverMode) AcceptStep();
        if (!serverMode || peerAccepted) ReceiveStep();
    }
    if (fileSendActive) SendFileChunk();
}
