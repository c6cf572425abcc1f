#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <cstring>
#include <string>

#include "app/AppContext.h"
#include "platform/qt/window_internal.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Pump.h"

namespace {

bool NothingResolves(const char*, char*, std::size_t, std::uint32_t*) { return false; }

bool AMessageBoxIsOpen() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) return true;
    }
    return false;
}

class WorkerLoop : public ConnectionWindowTest {
protected:
    void StartProgramWorker() {
        app.workerRunning = 1;
        app.workerThread = CreateThread(nullptr, 0, WorkerThread, nullptr, 0, nullptr);
        ASSERT_NE(app.workerThread.load(), nullptr);
    }
};

TEST_F(WorkerLoop, TicksUntilStoppedThenItsHandleIsGone) {
    StartProgramWorker();
    SetTarget("127.0.0.1", std::to_string(FreeLoopbackPort()));
    app.OnConnectButton();
    // Served by the worker's own ticks.
    // Once the buttons are back the tick makes no more window calls, so the
    // stop below cannot meet a worker waiting for this thread.
    ASSERT_TRUE(PumpUntil([] {
        return TextOf(app.statusGroup) == "Status : Verbindungsaufbau fehlgeschlagen" &&
               IsWindowEnabled(app.connectButton) && IsWindowEnabled(app.serverButton);
    }));
    EXPECT_FALSE(app.connectRequested);

    app.StopWorker();
    EXPECT_EQ(app.workerRunning.load(), 0);
    EXPECT_EQ(app.workerThread.load(), nullptr);
    app.StopWorker();  // a second stop finds nothing to do
}

// At exit the window thread no longer serves the worker: a worker waiting
// at the retry prompt is released and the loop ends without a further try.
TEST_F(WorkerLoop, AtExitAWorkerWaitingAtThePromptEnds) {
    SetHostResolverForTesting(NothingResolves);
    SetTarget("nirgendwo.test", "80");
    StartProgramWorker();
    app.OnConnectButton();
    ASSERT_TRUE(PumpUntil(AMessageBoxIsOpen));

    EndWindowThread();
    app.StopWorker();

    EXPECT_EQ(app.workerThread.load(), nullptr);
    EXPECT_FALSE(app.active);
    SetHostResolverForTesting(nullptr);
}

}  // namespace
