#include "tests/support/ProgramMainWindow.h"

#include "app/AppContext.h"
#include "tests/support/WorkerCall.h"
#include "ui/StartUp.h"

void OpenProgramMainWindow() {
    OpenMainWindow(app, GetModuleHandleA(nullptr));
    app.StopWorker();
}

bool TickAsWorker(int timeoutMs) {
    return RunAsWorker([] { app.Tick(); }, timeoutMs);
}

testing::AssertionResult ConnectThroughButton(std::uint16_t port) {
    SetWindowTextA(app.hostEdit, "127.0.0.1");
    SetWindowTextA(app.portEdit, std::to_string(port).c_str());
    app.OnConnectButton();
    if (!TickAsWorker()) return testing::AssertionFailure() << "the connecting tick did not end";
    if (!app.active.load()) return testing::AssertionFailure() << "the connection is not up after the tick";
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
