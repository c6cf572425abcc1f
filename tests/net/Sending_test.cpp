// Sending the input editor's text over the connection.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Pump.h"

namespace {

class SendingTest : public ConnectionWindowTest {
protected:
    PeerConnection ConnectToPeer() {
        PeerListener server;
        ConnectClientTo(server.port());
        return server.Accept();
    }

    void SendOnWorker() {
        OnWorker([] { app.SendInput(); });
    }
};

struct TextCase {
    const char* name;
    const char* typed;
    const char* onTheWire;
};

class SentTextTest : public SendingTest, public testing::WithParamInterface<TextCase> {};

TEST_P(SentTextTest, TextGoesOutWithCrLf) {
    const TextCase& c = GetParam();
    PeerConnection server = ConnectToPeer();
    SetText(app.inputEdit, c.typed);
    const std::string expected = c.onTheWire;

    SendOnWorker();

    EXPECT_EQ(server.ReadExactly(expected.size()), expected);
    EXPECT_TRUE(LogEndsWith("< " + expected));
    EXPECT_EQ(LastLogKinds(1), std::vector<int>{Sent});
    EXPECT_EQ(app.sentBytes, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(TextOf(app.sentLabel), "gesendete Bytes  :  " + std::to_string(expected.size()));
    EXPECT_EQ(TextOf(app.inputEdit), "");
}

INSTANTIATE_TEST_SUITE_P(Texts, SentTextTest,
                         testing::Values(TextCase{"Word", "hello", "hello\r\n"}, TextCase{"Empty", "", "\r\n"},
                                         TextCase{"TwoLines", "GET / HTTP/1.0\r\n", "GET / HTTP/1.0\r\n\r\n"},
                                         TextCase{"Umlauts", "grüß", "grüß\r\n"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(SendingTest, CounterAddsUpOverSends) {
    PeerConnection server = ConnectToPeer();
    for (const char* text : {"one", "three"}) {
        SetText(app.inputEdit, text);
        SendOnWorker();
    }
    EXPECT_EQ(server.ReadExactly(12), "one\r\nthree\r\n");
    EXPECT_EQ(app.sentBytes, 12);
    EXPECT_EQ(TextOf(app.sentLabel), "gesendete Bytes  :  12");
}

TEST_F(SendingTest, SendOnTheWindowThreadToo) {
    PeerConnection server = ConnectToPeer();
    SetText(app.inputEdit, "direct");

    app.SendInput();

    EXPECT_EQ(server.ReadExactly(8), "direct\r\n");
    EXPECT_TRUE(LogEndsWith("< direct\r\n"));
    EXPECT_EQ(TextOf(app.inputEdit), "");
}

TEST_F(SendingTest, LargeTextGoesOutWhole) {
    PeerConnection server = ConnectToPeer();
    std::string text = PatternBytes(300000, 3);
    // The editor holds text: no zero bytes, and line breaks as CR LF only.
    for (char& c : text) {
        if (c == '\0' || c == '\r' || c == '\n') c = 'z';
    }
    SetText(app.inputEdit, text);
    ASSERT_EQ(TextOf(app.inputEdit).size(), text.size());
    std::string received;
    std::thread reader([&] { received = server.ReadExactly(text.size() + 2, 20000); });

    SendOnWorker();
    reader.join();

    EXPECT_EQ(received, text + "\r\n");
    EXPECT_EQ(app.sentBytes, static_cast<std::int32_t>(text.size() + 2));
}

enum class PeerGone { Reset, Closed, Disconnected };

class FailedSendTest : public SendingTest, public testing::WithParamInterface<PeerGone> {};

TEST_P(FailedSendTest, KeepsTheTextAndTheProgramLives) {
    PeerConnection server = ConnectToPeer();
    SetText(app.inputEdit, "first");
    SendOnWorker();
    ASSERT_EQ(server.ReadExactly(7), "first\r\n");
    switch (GetParam()) {
    case PeerGone::Reset: server.Reset(); break;
    case PeerGone::Closed: server.Close(); break;
    case PeerGone::Disconnected: app.Disconnect(); break;
    }
    PumpFor(50);

    // A peer that closed in order still takes the first send (and answers
    // it with a reset); only a later one fails.
    std::int32_t sentBefore = 0;
    for (int i = 0; i < 3 && !LogEndsWith("< ! Fehler beim Senden"); ++i) {
        SetText(app.inputEdit, "keep me");
        sentBefore = app.sentBytes;
        SendOnWorker();
        PumpFor(20);
    }

    EXPECT_TRUE(LogEndsWith("< ! Fehler beim Senden"));
    EXPECT_EQ(LastLogKinds(1), std::vector<int>{Sent});
    EXPECT_EQ(TextOf(app.inputEdit), "keep me");
    EXPECT_EQ(app.sentBytes, sentBefore);
    EXPECT_EQ(TextOf(app.sentLabel), "gesendete Bytes  :  " + std::to_string(sentBefore));
    if (GetParam() != PeerGone::Closed) {
        EXPECT_EQ(sentBefore, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, FailedSendTest,
                         testing::Values(PeerGone::Reset, PeerGone::Closed, PeerGone::Disconnected),
                         [](const testing::TestParamInfo<PeerGone>& info) -> std::string {
                             switch (info.param) {
                             case PeerGone::Reset: return "PeerReset";
                             case PeerGone::Closed: return "PeerClosed";
                             case PeerGone::Disconnected: return "Disconnected";
                             }
                             return "Unknown";
                         });

TEST_F(SendingTest, FailedSendIsFollowedOnTheSameLine) {
    SetText(app.inputEdit, "x");
    SendOnWorker();
    app.AppendLog("next", Notice);
    EXPECT_TRUE(LogEndsWith("< ! Fehler beim Senden! next\r\n"));
    EXPECT_EQ(app.sentBytes, 0);
}

TEST_F(SendingTest, BlockedSendEndsWhenDisconnected) {
    PeerListener server;
    server.ShrinkReceiveBuffer();
    ConnectClientTo(server.port());
    PeerConnection peer = server.Accept();
    ASSERT_TRUE(peer.valid());
    // More than the socket buffers on both sides hold while nobody reads.
    std::string text;
    const std::string line = std::string(98, 'q') + "\r\n";
    while (text.size() < (8u << 20)) text += line;
    SetText(app.inputEdit, text);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        app.SendInput();
        done = true;
    });
    PumpFor(300);
    ASSERT_FALSE(done) << "the send did not block";

    // "Trennen" on the window thread while the worker's send blocks.
    Click(app.connectButton);
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 10000));
    worker.join();

    EXPECT_FALSE(app.active);
    EXPECT_TRUE(LogEndsWith("< ! Fehler beim Senden"));
    EXPECT_EQ(TextOf(app.inputEdit).size(), text.size());
    EXPECT_EQ(app.sentBytes, 0);
}

}  // namespace
