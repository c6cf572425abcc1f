// The keyboard shortcuts of the input editor and the server field, driven
// by key presses as the keyboard makes them, through the window system.
#include <gtest/gtest.h>

#include <string>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"

namespace {

class EntryShortcutsTest : public ConnectionWindowTest {
protected:
    void SetUp() override {
        ConnectionWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ConnectClientTo(server_.port());
        peer_ = server_.Accept();
        ASSERT_TRUE(peer_.valid());
        SetFocus(app.inputEdit);
    }

    static void CtrlDown(HWND control) { HoldCtrl(control, true); }
    static void CtrlUp(HWND control) { HoldCtrl(control, false); }
    // Return's press and release; Ctrl counts as CtrlDown and CtrlUp left it.
    static void ReturnDown(HWND control) { KeyDown(control, VK_RETURN); }
    static void ReturnUp(HWND control) { KeyUp(control, VK_RETURN); }

    // The editor holds text with the caret at its end.
    static void Type(const std::string& text) {
        SetText(app.inputEdit, text);
        const int end = GetWindowTextLengthA(app.inputEdit);
        SendMessageA(app.inputEdit, EM_SETSEL, static_cast<WPARAM>(end), end);
    }

    // What the peer server has received so far.
    std::string Received() { return peer_.ReadAvailable(100); }

    PeerListener server_;
    PeerConnection peer_;
};

TEST_F(EntryShortcutsTest, CtrlThenReturnSendsOnceWithoutLineFeed) {
    Type("hello");

    CtrlDown(app.inputEdit);
    ReturnDown(app.inputEdit);
    ReturnUp(app.inputEdit);
    CtrlUp(app.inputEdit);

    EXPECT_EQ(Received(), "hello\r\n");
    EXPECT_EQ(TextOf(app.inputEdit), "");
    EXPECT_EQ(app.sentBytes, 7);
    EXPECT_TRUE(LogEndsWith("< hello\r\n"));
    EXPECT_FALSE(app.ctrlDown);
    EXPECT_FALSE(app.returnDown);
}

TEST_F(EntryShortcutsTest, ReturnThenCtrlSendsTheTextWithItsLineBreak) {
    Type("hello");

    ReturnDown(app.inputEdit);
    EXPECT_EQ(TextOf(app.inputEdit), "hello\r\n");
    CtrlDown(app.inputEdit);
    EXPECT_EQ(Received(), "hello\r\n\r\n");
    EXPECT_EQ(TextOf(app.inputEdit), "");

    // No character follows Ctrl: both keys still count as held, so a
    // repeated Ctrl sends the (now empty) editor again.
    CtrlDown(app.inputEdit);
    EXPECT_EQ(Received(), "\r\n");
    CtrlUp(app.inputEdit);
    ReturnUp(app.inputEdit);
    CtrlDown(app.inputEdit);
    EXPECT_EQ(Received(), "");
}

TEST_F(EntryShortcutsTest, HoldingCtrlAndPressingReturnTwiceSendsOnce) {
    Type("once");

    CtrlDown(app.inputEdit);
    ReturnDown(app.inputEdit);
    ReturnUp(app.inputEdit);
    ReturnDown(app.inputEdit);
    ReturnUp(app.inputEdit);
    CtrlUp(app.inputEdit);

    EXPECT_EQ(Received(), "once\r\n");
    EXPECT_EQ(app.sentBytes, 6);
}

TEST_F(EntryShortcutsTest, ReturnAloneMakesANewLine) {
    Type("ab");

    ReturnDown(app.inputEdit);
    ReturnUp(app.inputEdit);

    EXPECT_EQ(TextOf(app.inputEdit), "ab\r\n");
    EXPECT_EQ(Received(), "");
    EXPECT_EQ(app.sentBytes, 0);
}

TEST_F(EntryShortcutsTest, OtherKeysReachTheEditor) {
    Type("");
    CtrlDown(app.inputEdit);
    CtrlUp(app.inputEdit);
    PressKey(app.inputEdit, 'A');
    EXPECT_EQ(TextOf(app.inputEdit), "a");
    EXPECT_EQ(Received(), "");
}

TEST_F(EntryShortcutsTest, ReturnInTheServerFieldDisconnectsWhileUp) {
    SetFocus(app.hostEdit);

    ReturnDown(app.hostEdit);
    ReturnUp(app.hostEdit);

    EXPECT_FALSE(app.active);
    EXPECT_FALSE(app.connectRequested);
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
    EXPECT_TRUE(peer_.WaitClosedByOther());
    // The carriage return never reaches the field.
    EXPECT_EQ(TextOf(app.hostEdit), "127.0.0.1");
}

TEST_F(EntryShortcutsTest, ReturnInTheServerFieldConnectsWhileIdle) {
    app.Disconnect();
    SetFocus(app.hostEdit);

    ReturnDown(app.hostEdit);
    ReturnUp(app.hostEdit);

    EXPECT_TRUE(app.connectRequested);
    EXPECT_EQ(TextOf(app.hostEdit), "127.0.0.1");
    OnWorker([] { app.Tick(); });
    EXPECT_TRUE(app.active);
    EXPECT_TRUE(server_.Accept().valid());
    EXPECT_EQ(GetFocus(), app.inputEdit);
}

TEST_F(EntryShortcutsTest, ReturnInTheServerFieldMovesTheFocusToTheInputEditor) {
    // As after the own server stopped: nothing is up, but the input editor
    // is still enabled and can take the focus.
    app.active = 0;
    SetFocus(app.hostEdit);
    ASSERT_EQ(GetFocus(), app.hostEdit);

    ReturnDown(app.hostEdit);

    EXPECT_EQ(GetFocus(), app.inputEdit);
    EXPECT_TRUE(app.connectRequested);
    // The Return key's release now reaches the editor, which sends nothing.
    ReturnUp(app.inputEdit);
    EXPECT_EQ(Received(), "");
}

TEST_F(EntryShortcutsTest, CtrlReturnInTheServerFieldPassesOn) {
    SetFocus(app.hostEdit);

    CtrlDown(app.hostEdit);
    ReturnDown(app.hostEdit);
    ReturnUp(app.hostEdit);
    CtrlUp(app.hostEdit);

    EXPECT_TRUE(app.active);
    EXPECT_FALSE(app.connectRequested);
    EXPECT_EQ(GetFocus(), app.hostEdit);
    EXPECT_EQ(Received(), "");
}

}  // namespace
