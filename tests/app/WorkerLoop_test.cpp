#include <gtest/gtest.h>

#include <string>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"

namespace {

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

}  // namespace
