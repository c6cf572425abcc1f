#include "tests/support/ProgramMainWindow.h"

#include <mutex>

#include "app/AppContext.h"
#include "tests/support/WorkerCall.h"
#include "ui/StartUp.h"

void OpenProgramMainWindow() {
    OpenMainWindow(app, GetModuleHandleA(nullptr));
    app.StopWorker();
    // Stopping the worker closes the program's sockets; the tests drive its
    // ticks themselves from here on, with a data socket as at its start.
    std::lock_guard<std::mutex> lock(app.connectionLock);
    app.dataSocket = socket(AF_INET, SOCK_STREAM, 0);
}

bool TickAsWorker(int timeoutMs) {
    return RunAsWorker([] { app.Tick(); }, timeoutMs);
}

testing::AssertionResult ConnectThroughButton(std::uint16_t port) {
    SetWindowTextA(app.hostEdit, "127.0.0.1");
    SetWindowTextA(app.portEdit, std::to_string(port).c_str());
    app.OnConnectButton();
    if (!TickAsWorker()) return testing::AssertionFailure() << "the connecting tick did not end";
    if (!app.active.load()) {
        return testing::AssertionFailure() << "the connection is not up after the tick; the status reads \""
                                           << WindowText(app.statusGroup) << "\", the log \"" << LogText() << "\"";
    }
    return testing::AssertionSuccess();
}

std::string LogText() { return WindowText(app.logView); }

std::vector<LogSpan> LogSpans() {
    std::vector<LogSpan> spans;
    for (std::int32_t i = 0; i < app.logSpans.GetCount(); ++i) {
        spans.push_back(*static_cast<const LogSpan*>(app.logSpans.GetAt(i)));
    }
    return spans;
}
