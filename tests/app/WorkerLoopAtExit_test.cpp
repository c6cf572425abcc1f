// At exit the window thread no longer serves the worker: a worker waiting at
// the retry prompt is released and the loop ends without a further try.
// Linux only: the end of the window thread's service (EndWindowThread) is
// the Qt layer's own step, by which the worker's box, shown by the window
// thread, is closed. On Windows the worker's box runs its own loop on the
// worker thread, untouched by the window thread's end, and the exit ends the
// process after its bounded wait for the worker (ui/ExitSequence_test).
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "platform/qt/thread_handoff.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Desktop.h"

namespace {

bool NothingResolves(const char*, char*, std::size_t, std::uint32_t*) { return false; }

class WorkerLoopAtExit : public ConnectionWindowTest {};

TEST_F(WorkerLoopAtExit, AWorkerWaitingAtThePromptEnds) {
    SetHostResolverForTesting(NothingResolves);
    SetTarget("nirgendwo.test", "80");
    app.workerRunning = 1;
    app.workerThread = CreateThread(nullptr, 0, WorkerThread, nullptr, 0, nullptr);
    ASSERT_NE(app.workerThread.load(), nullptr);
    app.OnConnectButton();
    ASSERT_TRUE(PumpUntil([] { return OpenMessageBox(); }));

    EndWindowThread();
    app.StopWorker();

    EXPECT_EQ(app.workerThread.load(), nullptr);
    EXPECT_FALSE(app.active);
    SetHostResolverForTesting(nullptr);
}

}  // namespace
