// Sending the input editor's text over the connection.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Deadlines.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Desktop.h"

namespace {

class SendingTest : public ConnectionWindowTest {
protected:
    void SendOnWorker() {
        OnWorker([] { app.SendInput(); });
    }
};

struct TextCase {
    const char* name;
    const char* typed;
    const char* onTheWire;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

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
    // The editor holds text: no zero bytes, and line breaks as CR LF only,
    // here one every 1000 bytes (Wine's rich edit control takes minutes for
    // a line this long, and many seconds to clear many short ones).
    for (char& c : text) {
        if (c == '\0' || c == '\r' || c == '\n') c = 'z';
    }
    for (std::size_t i = 998; i + 1 < text.size(); i += 1000) {
        text[i] = '\r';
        text[i + 1] = '\n';
    }
    SetText(app.inputEdit, text);
    ASSERT_EQ(TextOf(app.inputEdit).size(), text.size());
    std::string received;
    std::thread reader([&] { received = server.ReadExactly(text.size() + 2, 20000); });

    SendOnWorker();
    reader.join();

    EXPECT_EQ(received.size(), text.size() + 2);
    EXPECT_TRUE(received == text + "\r\n");
    EXPECT_EQ(app.sentBytes, static_cast<std::int32_t>(text.size() + 2));
}

// Keys that the user types while the worker finishes a send: the editor
// gets a key after each message that reaches it from outside (not from
// within the editor's own handling) once the text is logged as sent, that
// is, in every gap the worker leaves while it takes the text out.
namespace typing {

WNDPROC below = nullptr;
int depth = 0;
bool armed = false;
bool busy = false;
std::string typed;
std::string sentEntry;

LRESULT CALLBACK TypeInEveryGap(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++depth;
    const LRESULT result = CallWindowProcA(below, window, message, wParam, lParam);
    --depth;
    if (depth == 0 && armed && !busy && typed.size() < 8 && WindowText(app.logView).ends_with(sentEntry)) {
        busy = true;
        const char key = static_cast<char>('a' + typed.size());
        typed += key;
        const int end = GetWindowTextLengthA(window);
        SendMessageA(window, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessageA(window, WM_CHAR, static_cast<WPARAM>(key), 0);
        busy = false;
    }
    return result;
}

}  // namespace typing

TEST_F(SendingTest, KeysTypedWhileTheSentTextIsTakenOutAreKept) {
    PeerConnection server = ConnectToPeer();
    SetText(app.inputEdit, "gesendet");
    typing::sentEntry = "< gesendet\r\n";
    typing::typed.clear();
    typing::below = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(app.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(typing::TypeInEveryGap)));
    typing::armed = true;

    SendOnWorker();

    typing::armed = false;
    SetWindowLongPtrA(app.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(typing::below));
    EXPECT_EQ(server.ReadExactly(10), "gesendet\r\n");
    ASSERT_FALSE(typing::typed.empty()) << "nothing was typed";
    EXPECT_EQ(TextOf(app.inputEdit), typing::typed);
}

enum class PeerGone { Reset, Closed, Disconnected };

void PrintTo(PeerGone gone, std::ostream* out) {
    *out << (gone == PeerGone::Reset ? "reset" : gone == PeerGone::Closed ? "closed" : "disconnected");
}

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

// A send on the worker that blocks: the peer server takes the connection but
// reads nothing, and the editor holds more than the socket buffers on both
// sides take.
class BlockedSendTest : public SendingTest {
protected:
    void SetUp() override {
        SendingTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        server_.ShrinkReceiveBuffer();
        ConnectClientTo(server_.port());
        peer_ = server_.Accept();
        ASSERT_TRUE(peer_.valid());
        // Small buffers on the program's side too, so a modest text fills them.
        const int bufferSize = 4096;
        setsockopt(app.dataSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bufferSize),
                   sizeof bufferSize);
        // Long lines: Wine's rich edit control clears many short ones slowly.
        const std::string line = std::string(998, 'q') + "\r\n";
        while (text_.size() < (1u << 20)) text_ += line;
        SetText(app.inputEdit, text_);
        worker_ = std::thread([this] {
            app.SendInput();
            done_ = true;
        });
        // The send has begun once the first bytes arrive; then it blocks.
        ASSERT_TRUE(PumpUntil([this] { return peer_.PendingBytes() > 0; }, 60000));
        PumpFor(200);
        ASSERT_FALSE(done_) << "the send did not block";
    }

    void TearDown() override {
        // Whatever the test did, the send must end before the fixture goes.
        app.Disconnect();
        if (worker_.joinable()) {
            if (!PumpUntil([this] { return done_.load(); }, 60000)) EndHungTest("the blocked send did not end");
            worker_.join();
        }
        SendingTest::TearDown();
    }

    bool WaitUntilSent() {
        return PumpUntil([this] { return done_.load(); }, 60000);
    }

    PeerListener server_;
    PeerConnection peer_;
    std::string text_;
    std::thread worker_;
    std::atomic<bool> done_{false};
};

TEST_F(BlockedSendTest, EndsWhenDisconnected) {
    // "Trennen" on the window thread while the worker's send blocks.
    Click(app.connectButton);

    EXPECT_TRUE(WaitUntilSent());
    EXPECT_FALSE(app.active);
    EXPECT_TRUE(LogEndsWith("< ! Fehler beim Senden"));
    EXPECT_EQ(TextOf(app.inputEdit).size(), text_.size());
    EXPECT_EQ(app.sentBytes, 0);
}

TEST_F(BlockedSendTest, TextTypedMeanwhileStays) {
    SetText(app.inputEdit, text_ + " und mehr");
    std::string received;
    std::thread reader([&] { received = peer_.ReadExactly(text_.size() + 2, 60000); });

    EXPECT_TRUE(WaitUntilSent());
    reader.join();

    EXPECT_EQ(received.size(), text_.size() + 2);
    EXPECT_TRUE(received == text_ + "\r\n");
    const std::string left = TextOf(app.inputEdit);
    EXPECT_TRUE(left == " und mehr") << left.size() << " characters left";
    EXPECT_EQ(app.sentBytes, static_cast<std::int32_t>(text_.size() + 2));
}

}  // namespace
