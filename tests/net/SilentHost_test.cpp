// A host that never answers, a listener whose queue is full: "Verbinden"
// and the address lookup end with their failure after the connect's time
// limit (shortened here through the layer's seam) instead of holding the
// worker for Linux's two minutes of retries.
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/FullBacklogListener.h"
#include "tests/support/WorkerCall.h"
#include "tools/LookupEndpointForTesting.h"

namespace {

class SilentHostTest : public ConnectionWindowTest {
protected:
    void SetUp() override {
        ConnectionWindowTest::SetUp();
        ASSERT_TRUE(silent_.full()) << "the listener's queue did not fill";
        SetConnectTimeLimitForTesting(300);
    }
    void TearDown() override {
        SetConnectTimeLimitForTesting(0);
        ConnectionWindowTest::TearDown();
    }

    FullBacklogListener silent_;
};

TEST_F(SilentHostTest, VerbindenFailsAndTheButtonsComeBack) {
    SetTarget("127.0.0.1", std::to_string(silent_.port()));
    StartWorker();
    Click(app.connectButton);

    EXPECT_TRUE(PumpUntil([] {
        return TextOf(app.statusGroup) == "Status : Verbindungsaufbau fehlgeschlagen" &&
               IsWindowEnabled(app.connectButton);
    })) << "the attempt still waits for the silent host";
    StopWorker();
    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
}

TEST_F(SilentHostTest, TheLookupReportsThatItCouldNotConnect) {
    SetLookupEndpointForTesting("127.0.0.1", silent_.port());
    app.StartLookup();
    WorkerCall step([] { app.LookupStep(); });
    SeenMessageBox box;
    ASSERT_TRUE(WaitForMessageBox(&box)) << "the lookup still waits for the silent service";
    EXPECT_EQ(box.text, "Fehler beim Verbinden zum Server");
    EXPECT_TRUE(AnswerMessageBox(IDOK));
    EXPECT_TRUE(step.Wait());
    EXPECT_EQ(app.lookupActive.load(), 0);
}

}  // namespace
