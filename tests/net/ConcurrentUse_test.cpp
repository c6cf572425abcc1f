// The window thread's direct actions ("Trennen", Ctrl+Return) while the
// worker receives and sends on the same connection. Meant to run under
// ThreadSanitizer as much as in the plain build.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"

namespace {

class ConcurrentUseTest : public ConnectionWindowTest {
protected:
    static void CtrlReturn() {
        PressKey(app.inputEdit, VK_RETURN, true);
        PumpFor(2);
    }

    // Every line the peer got is one of the texts sent, whole.
    static void ExpectWholeLines(const std::string& received) {
        std::size_t start = 0;
        int lines = 0;
        while (start < received.size()) {
            const std::size_t end = received.find("\r\n", start);
            ASSERT_NE(end, std::string::npos) << "unfinished line at " << start;
            const std::string line = received.substr(start, end - start);
            EXPECT_TRUE(line.empty() || line.rfind("line ", 0) == 0) << "\"" << line << "\"";
            start = end + 2;
            ++lines;
        }
        EXPECT_GT(lines, 0);
    }
};

TEST_F(ConcurrentUseTest, DisconnectAndCtrlReturnWhileTheWorkerReceivesAndSends) {
    PeerListener server;
    SetTarget("127.0.0.1", std::to_string(server.port()));
    StartWorker();
    Click(app.connectButton);
    // The worker's attempt needs this thread for its window calls. It is
    // over once it has logged the connection: before that it still zeroes
    // the counters, and a line sent meanwhile would be missing from them.
    ASSERT_TRUE(PumpUntil([] { return app.active.load() != 0 && LogText().find("verbunden.") != std::string::npos; }));
    PeerConnection peer = server.Accept();
    ASSERT_TRUE(peer.valid());

    // The peer floods the program and collects what it sends.
    peer.SendAllInBackground(PatternBytes(200000, 5));
    std::atomic<bool> stopReading{false};
    std::string received;
    std::atomic<std::size_t> receivedCount{0};
    std::thread reader([&] {
        while (!stopReading) {
            received += peer.ReadAvailable(20, 50);
            receivedCount = received.size();
        }
    });

    for (int i = 0; i < 30; ++i) {
        SetText(app.inputEdit, "line " + std::to_string(i));
        if (i % 3 == 0) {
            Click(app.sendButton);  // served by the worker
            PumpFor(30);
        } else {
            CtrlReturn();  // sent at once on this thread
        }
    }
    ASSERT_TRUE(PumpUntil([] { return app.receivedBytes.load() > 20000; }, 10000));
    // "Trennen" closes abortively (the flood is left unread), and the kernel
    // drops what it still holds of the last lines (small sends wait there
    // for the peer's delayed acknowledgement): the peer first has every
    // byte counted, and no send is pending (looked at twice, a few ticks
    // apart, for a send the worker has just taken).
    const auto allArrived = [&] {
        return app.sendRequested.load() == 0 && receivedCount.load() == static_cast<std::size_t>(app.sentBytes.load());
    };
    EXPECT_TRUE(PumpUntil(allArrived, 10000))
        << "sent " << app.sentBytes.load() << ", arrived " << receivedCount.load();
    PumpFor(150);
    EXPECT_TRUE(PumpUntil(allArrived, 10000))
        << "sent " << app.sentBytes.load() << ", arrived " << receivedCount.load();

    Click(app.connectButton);  // "Trennen" while the flood goes on

    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
    PumpFor(200);
    StopWorker();
    stopReading = true;
    reader.join();
    peer.JoinSender();  // ends with the connection, sent or not

    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : keine Verbindung");
    ExpectWholeLines(received);
    EXPECT_EQ(app.sentBytes, static_cast<std::int32_t>(received.size()));
}

}  // namespace
