// Typed text against a peer that stops reading: Ctrl+Return and "Trennen"
// come back to the window thread at once, whatever the peer does, and what
// the peer gets once it reads is every text and file chunk whole, in order.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ReturnDeadline.h"
#include "tests/support/TempCurrentDir.h"

namespace {

constexpr int kChunk = 10000;

// A text of its own for each press: upper-case letters after its number, so
// that no text is taken for another, nor for a file chunk.
std::string TypedText(int number) {
    std::string text = "<" + std::to_string(number) + ">";
    while (text.size() < 64 * 1024) text += static_cast<char>('A' + (text.size() * 7 + number) % 26);
    return text;
}

// The file's bytes are lower-case letters.
std::string FileBytes(std::size_t size) {
    std::string bytes(size, 'a');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 11 + i / 26) % 26);
    return bytes;
}

class StalledPeerTest : public ConnectionWindowTest {
protected:
    void SetUp() override {
        ConnectionWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        server_.ShrinkReceiveBuffer();
        ConnectClientTo(server_.port());
        ASSERT_FALSE(HasFatalFailure());
        peer_ = server_.Accept();
        ASSERT_TRUE(peer_.valid());
        // Small buffers on the program's side too, so a modest text fills them.
        const int bufferSize = 4096;
        setsockopt(app.dataSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bufferSize),
                   sizeof bufferSize);
        StartWorker();
        SetFocus(app.inputEdit);
    }

    void TearDown() override {
        // A worker held in a send to the stalled peer is released first.
        app.Disconnect();
        ConnectionWindowTest::TearDown();
    }

    // Closing the connection's socket ends a send that waits.
    static void ReleaseTheSend() { closesocket(app.dataSocket); }

    // Types text and presses Ctrl+Return, as a user does; the keys must come
    // back to the window thread.
    static void TypeAndSend(const std::string& text) {
        SetText(app.inputEdit, text);
        ReturnDeadline deadline("Ctrl+Return", ReleaseTheSend);
        PressKey(app.inputEdit, VK_RETURN, true);
    }

    // Waits until the worker's send of a chunk of the file blocks: the
    // count stands still, with the file not sent whole.
    void StartFileSendThatBlocks(const std::string& bytes) {
        ASSERT_TRUE(WriteWholeFile("datei.bin", bytes));
        app.QueueFileSend("datei.bin");
        ASSERT_TRUE(PumpUntil([this] { return peer_.PendingBytes() > 0; }, 10000)) << "the file send did not begin";
        std::int32_t before = -1;
        ASSERT_TRUE(PumpUntil(
            [&before] {
                const std::int32_t now = app.sentBytes.load();
                const bool still = now == before;
                before = now;
                PumpFor(300);
                return still && app.sentBytes.load() == now;
            },
            20000));
        ASSERT_LT(app.sentBytes.load(), static_cast<std::int32_t>(bytes.size())) << "the peer's buffers take it all";
        ASSERT_TRUE(app.fileSendActive);
    }

    PeerListener server_;
    PeerConnection peer_;
};

// What the peer should get: each text with its CR LF, and the file's chunks.
struct Piece {
    bool typed;
    std::string bytes;
};

// Takes the received bytes apart into whole pieces: each next piece is the
// next text or the next chunk, never a part of one.
testing::AssertionResult WholeAndInOrder(const std::string& received, std::vector<Piece> texts,
                                         std::vector<Piece> chunks, std::vector<int>* kinds) {
    std::size_t at = 0;
    std::size_t nextText = 0;
    std::size_t nextChunk = 0;
    while (at < received.size()) {
        const auto startsWith = [&](const std::string& bytes) {
            return received.compare(at, bytes.size(), bytes) == 0;
        };
        if (nextText < texts.size() && startsWith(texts[nextText].bytes)) {
            at += texts[nextText++].bytes.size();
            kinds->push_back(Sent);
        } else if (nextChunk < chunks.size() && startsWith(chunks[nextChunk].bytes)) {
            at += chunks[nextChunk++].bytes.size();
            kinds->push_back(Plain);
        } else {
            return testing::AssertionFailure() << "at byte " << at << " neither text " << nextText << " nor chunk "
                                               << nextChunk << " begins: \"" << received.substr(at, 40) << "\"";
        }
    }
    if (nextText != texts.size() || nextChunk != chunks.size()) {
        return testing::AssertionFailure() << nextText << " of " << texts.size() << " texts and " << nextChunk << " of "
                                           << chunks.size() << " chunks arrived";
    }
    return testing::AssertionSuccess();
}

struct StallCase {
    const char* name;
    std::size_t fileSize;  // 0: no file is sent
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.name; }

class StalledPeerSends : public StalledPeerTest, public testing::WithParamInterface<StallCase> {};

TEST_P(StalledPeerSends, TypedTextWaitsForThePeerAndArrivesWholeInOrder) {
    const StallCase& c = GetParam();
    const std::string file = FileBytes(c.fileSize);
    // With a file, the worker is held in the send of its first chunk while
    // the user types; without one, the texts themselves fill the buffers.
    if (c.fileSize > 0) {
        ASSERT_NO_FATAL_FAILURE(StartFileSendThatBlocks(file));
    }

    std::vector<Piece> texts;
    for (int i = 0; i < 5; ++i) {
        TypeAndSend(TypedText(i));
        texts.push_back({true, TypedText(i) + "\r\n"});
        // A text that could not go out whole stays in the editor meanwhile.
        EXPECT_EQ(TextOf(app.inputEdit), TypedText(i)) << "press " << i;
    }
    ASSERT_TRUE(app.active);

    std::vector<Piece> chunks;
    for (std::size_t at = 0; at < file.size(); at += kChunk) chunks.push_back({false, file.substr(at, kChunk)});
    std::size_t total = file.size();
    for (const Piece& text : texts) total += text.bytes.size();
    std::string received;
    std::thread reader([&] { received = peer_.ReadExactly(total, 30000); });
    // The window thread serves the worker's log and label calls meanwhile.
    const std::string label = "gesendete Bytes  :  " + std::to_string(total);
    const bool allSent = PumpUntil(
        [&] {
            return app.sentBytes.load() == static_cast<std::int32_t>(total) && TextOf(app.sentLabel) == label &&
                   TextOf(app.inputEdit).empty();
        },
        30000);
    reader.join();

    EXPECT_TRUE(allSent) << app.sentBytes.load() << " of " << total << " bytes counted";
    ASSERT_EQ(received.size(), total);
    std::vector<int> kinds;
    EXPECT_TRUE(WholeAndInOrder(received, texts, chunks, &kinds));
    // The log has each piece once, in the order of the wire.
    EXPECT_EQ(LastLogKinds(static_cast<int>(kinds.size())), kinds);
    std::size_t logged = 0;
    const std::string log = LogText();
    for (const Piece& text : texts) {
        logged = log.find("< " + text.bytes, logged);
        ASSERT_NE(logged, std::string::npos) << "a text is missing from the log, or out of order";
    }
    EXPECT_EQ(TextOf(app.sentLabel), label);
    EXPECT_TRUE(app.active);
}

INSTANTIATE_TEST_SUITE_P(Cases, StalledPeerSends,
                         testing::Values(StallCase{"TypedOnly", 0}, StallCase{"WhileAFileIsSent", 8 * kChunk + 4321}),
                         [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

TEST_F(StalledPeerTest, TrennenAnswersAndTheWaitingTextStays) {
    TypeAndSend(TypedText(1));
    TypeAndSend(TypedText(2));
    ASSERT_EQ(TextOf(app.inputEdit), TypedText(2));
    const std::int32_t sentBefore = app.sentBytes.load();

    {
        ReturnDeadline deadline("\"Trennen\"", ReleaseTheSend);
        Click(app.connectButton);
    }

    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
    EXPECT_EQ(TextOf(app.statusGroup), "Status : keine Verbindung");
    // The worker's sends of the two waiting texts fail with the connection.
    EXPECT_TRUE(PumpUntil([] { return LogEndsWith("< ! Fehler beim Senden< ! Fehler beim Senden"); }, 10000))
        << LogText().substr(0, 200);
    EXPECT_EQ(TextOf(app.inputEdit), TypedText(2));
    EXPECT_EQ(app.sentBytes.load(), sentBefore);
    EXPECT_EQ(TextOf(app.sentLabel), "gesendete Bytes  :  " + std::to_string(sentBefore));
}

// A text as a failure message shows it: long ones by their ends and size.
std::string Shown(const std::string& text) {
    if (text.size() <= 80) return "\"" + text + "\"";
    return "\"" + text.substr(0, 20) + "..." + text.substr(text.size() - 40) + "\" (" + std::to_string(text.size()) +
           " bytes)";
}

// A text that the buffers do not take whole, within the editor's limit, so
// that keys typed behind it still go in.
std::string TextToWait() { return TypedText(1).substr(0, 30000); }

// What the peer receives within a deadline, up to count bytes and what
// follows them at once, while the window thread serves the worker.
std::string ReceivedWhilePumping(PeerConnection& peer, std::size_t count) {
    std::string received;
    PumpUntil(
        [&] {
            received += peer.ReadAvailable(1, 5);
            return received.size() >= count;
        },
        10000);
    return received + peer.ReadAvailable(100, 500);
}

// The caret and selection of the input editor, as the user has them.
CHARRANGE Selection() {
    CHARRANGE range = {-1, -1};
    SendMessageA(app.inputEdit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
}

struct TypingCase {
    const char* name;
    bool byButton;   // "Senden", else Ctrl+Return
    int caretMoves;  // presses of the left arrow key after the first keys
};

void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }

class TypingWhileATextWaits : public StalledPeerTest, public testing::WithParamInterface<TypingCase> {};

TEST_P(TypingWhileATextWaits, KeysStayInOrderWhereTheCaretIs) {
    const TypingCase& c = GetParam();
    const std::string waiting = TextToWait();
    SetText(app.inputEdit, waiting);
    // The caret at the end, as after pasting the text.
    PressKey(app.inputEdit, VK_END, true);
    {
        ReturnDeadline deadline(c.byButton ? "\"Senden\"" : "Ctrl+Return", ReleaseTheSend);
        if (c.byButton) {
            Click(app.sendButton);
        } else {
            PressKey(app.inputEdit, VK_RETURN, true);
        }
    }
    ASSERT_TRUE(PumpUntil([this] { return peer_.PendingBytes() > 0; }, 10000)) << "the send did not begin";

    // Keys while the text waits for the peer, which reads nothing yet.
    const std::string first = "the quick brown fox ";
    TypeText(app.inputEdit, first);
    for (int i = 0; i < c.caretMoves; ++i) PressKey(app.inputEdit, VK_LEFT);
    ASSERT_TRUE(TextOf(app.inputEdit) == waiting + first) << "the text did not wait: " << Shown(TextOf(app.inputEdit));
    const LONG caret = static_cast<LONG>(first.size()) - c.caretMoves;

    // The peer reads: the text goes out and leaves the editor; the caret
    // stays with the keys typed.
    std::string received;
    std::thread reader([&] { received = peer_.ReadExactly(waiting.size() + 2, 30000); });
    const bool out = PumpUntil([&] { return TextOf(app.inputEdit) == first; }, 30000);
    reader.join();
    ASSERT_TRUE(out) << "the sent text is still in the editor";
    EXPECT_TRUE(received == waiting + "\r\n");
    EXPECT_EQ(Selection().cpMin, caret);
    EXPECT_EQ(Selection().cpMax, caret);

    const std::string then = "jumps over the lazy dog ";
    TypeText(app.inputEdit, then);
    std::string expected = first;
    expected.insert(static_cast<std::size_t>(caret), then);
    EXPECT_EQ(TextOf(app.inputEdit), expected);
    EXPECT_EQ(Selection().cpMin, caret + static_cast<LONG>(then.size()));
    EXPECT_EQ(Selection().cpMax, caret + static_cast<LONG>(then.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, TypingWhileATextWaits,
                         testing::Values(TypingCase{"CtrlReturnCaretAtTheEnd", false, 0},
                                         TypingCase{"CtrlReturnCaretMoved", false, 4},
                                         TypingCase{"SendenCaretAtTheEnd", true, 0},
                                         TypingCase{"SendenCaretMoved", true, 4}),
                         [](const testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// Texts typed and sent, each with Ctrl+Return, while the file takes the
// connection: they wait behind it.
void TypeAndSendEach(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        TypeText(app.inputEdit, text);
        ReturnDeadline deadline("Ctrl+Return", [] { closesocket(app.dataSocket); });
        PressKey(app.inputEdit, VK_RETURN, true);
    }
}

TEST_F(StalledPeerTest, TextsThatFailedKeepTheirLinesForTheResend) {
    ASSERT_NO_FATAL_FAILURE(StartFileSendThatBlocks(FileBytes(8 * kChunk)));
    TypeAndSendEach({"USER alice", "PASS secret", "QUIT"});
    ASSERT_EQ(TextOf(app.inputEdit), "USER alicePASS secretQUIT") << "the texts did not wait";

    {
        ReturnDeadline deadline("\"Trennen\"", ReleaseTheSend);
        Click(app.connectButton);
    }
    // The peer goes too: it ends a send that the close of the socket does
    // not wake (Wine's).
    peer_.Reset();
    const std::string lines = "USER alice\r\nPASS secret\r\nQUIT";
    const std::string failures = "< ! Fehler beim Senden< ! Fehler beim Senden< ! Fehler beim Senden";
    EXPECT_TRUE(PumpUntil([&] { return TextOf(app.inputEdit) == lines && LogText().ends_with(failures); }, 10000))
        << "the editor holds " << Shown(TextOf(app.inputEdit)) << "; the log ends " << Shown(LogText());

    // One resend to the next peer gives it the same three lines.
    PeerListener next;
    SetTarget("127.0.0.1", std::to_string(next.port()));
    Click(app.connectButton);
    ASSERT_TRUE(PumpUntil([] { return TextOf(app.connectButton) == "Trennen"; }, 10000));
    PeerConnection nextPeer = next.Accept();
    ASSERT_TRUE(nextPeer.valid());
    {
        ReturnDeadline deadline("Ctrl+Return", ReleaseTheSend);
        PressKey(app.inputEdit, VK_RETURN, true);
    }
    const std::string wire = lines + "\r\n";
    EXPECT_EQ(ReceivedWhilePumping(nextPeer, wire.size()), wire);
    EXPECT_EQ(TextOf(app.inputEdit), "");
}

TEST_F(StalledPeerTest, AFailedTextKeepsItsLineEndInAFullEditor) {
    ASSERT_NO_FATAL_FAILURE(StartFileSendThatBlocks(FileBytes(8 * kChunk)));
    const std::string waiting = TextToWait();
    SetText(app.inputEdit, waiting);
    PressKey(app.inputEdit, VK_END, true);
    {
        ReturnDeadline deadline("Ctrl+Return", ReleaseTheSend);
        PressKey(app.inputEdit, VK_RETURN, true);
    }
    // What follows it fills the editor to its limit.
    const auto limit = static_cast<std::size_t>(SendMessageA(app.inputEdit, EM_GETLIMITTEXT, 0, 0));
    ASSERT_GT(limit, waiting.size());
    const std::string behind(limit - waiting.size(), 'x');
    SetText(app.inputEdit, waiting + behind);

    {
        ReturnDeadline deadline("\"Trennen\"", ReleaseTheSend);
        Click(app.connectButton);
    }
    peer_.Reset();

    const std::string kept = waiting + "\r\n" + behind;
    EXPECT_TRUE(PumpUntil([&] { return TextOf(app.inputEdit) == kept; }, 10000)) << Shown(TextOf(app.inputEdit));
}

TEST_F(StalledPeerTest, AWaitingTextNeverGoesToTheNextConnection) {
    // No worker: the text waits over the reconnect, as when "Trennen" and
    // "Verbinden" come within one period of the worker, whose next tick
    // connects before it sends.
    StopWorker();
    TypeAndSend(TypedText(1));
    ASSERT_EQ(app.sentBytes.load(), 0) << "the text did not wait";
    PeerListener next;
    {
        ReturnDeadline deadline("\"Trennen\"", ReleaseTheSend);
        Click(app.connectButton);
    }
    SetTarget("127.0.0.1", std::to_string(next.port()));
    Click(app.connectButton);
    StartWorker();
    ASSERT_TRUE(PumpUntil([] { return TextOf(app.connectButton) == "Trennen"; }, 10000));
    PeerConnection nextPeer = next.Accept();
    ASSERT_TRUE(nextPeer.valid());
    EXPECT_TRUE(PumpUntil([] { return LogText().ends_with("< ! Fehler beim Senden"); }, 10000))
        << "the log ends " << Shown(LogText());
    EXPECT_TRUE(TextOf(app.inputEdit) == TypedText(1)) << Shown(TextOf(app.inputEdit));

    // What the next peer gets first is what was typed for it.
    TypeAndSend("neu");
    EXPECT_EQ(nextPeer.ReadExactly(5), "neu\r\n");
}

TEST_F(StalledPeerTest, TextTypedForTheNextConnectionGoesOutBehindTheOneThatFails) {
    StopWorker();
    TypeAndSend(TextToWait());
    ASSERT_EQ(app.sentBytes.load(), 0) << "the text did not wait";
    PeerListener next;
    {
        ReturnDeadline deadline("\"Trennen\"", ReleaseTheSend);
        Click(app.connectButton);
    }
    // Connected as the worker's next tick connects, before it sends.
    ConnectClientTo(next.port());
    PeerConnection nextPeer = next.Accept();
    ASSERT_TRUE(nextPeer.valid());
    // Typed behind the waiting text, for the new connection.
    PressKey(app.inputEdit, VK_END, true);
    TypeText(app.inputEdit, "neu");
    {
        ReturnDeadline deadline("Ctrl+Return", ReleaseTheSend);
        PressKey(app.inputEdit, VK_RETURN, true);
    }
    ASSERT_TRUE(TextOf(app.inputEdit) == TextToWait() + "neu") << Shown(TextOf(app.inputEdit));

    StartWorker();

    EXPECT_EQ(ReceivedWhilePumping(nextPeer, 5), "neu\r\n");
    // The text that failed stays, as it was typed, and nothing else.
    EXPECT_TRUE(PumpUntil([] { return TextOf(app.inputEdit) == TextToWait(); }, 10000)) << Shown(TextOf(app.inputEdit));
    EXPECT_TRUE(LogText().ends_with("< ! Fehler beim Senden< neu\r\n")) << "the log ends " << Shown(LogText());
}

TEST_F(StalledPeerTest, CtrlReturnAfterThePeerResetFailsAtOnceAndKeepsTheText) {
    // No worker receives, so the connection is still up when the user sends.
    StopWorker();
    peer_.Reset();
    ASSERT_TRUE(DataSocketReadable());
    ASSERT_TRUE(app.active);

    TypeAndSend("weg");

    EXPECT_TRUE(LogEndsWith("< ! Fehler beim Senden"));
    EXPECT_EQ(TextOf(app.inputEdit), "weg");
    EXPECT_EQ(app.sentBytes.load(), 0);
}

}  // namespace
