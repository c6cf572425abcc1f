// Key events of Qt become the platform's key messages for the control that
// has them, in the platform's order and with its characters; each goes
// through the control's procedure chain, and what reaches the control's own
// procedure takes effect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

struct Message {
    UINT message;
    WPARAM wParam;
    bool operator==(const Message& other) const { return message == other.message && wParam == other.wParam; }
};

void PrintTo(const Message& m, std::ostream* os) {
    const char* name = m.message == WM_KEYDOWN ? "KEYDOWN"
                       : m.message == WM_KEYUP ? "KEYUP"
                       : m.message == WM_CHAR  ? "CHAR"
                                               : "?";
    *os << name << "(" << m.wParam << ")";
}

std::vector<Message> received;
WNDPROC previousProc = nullptr;
// What the subclass swallows: a message and its wParam (0: none).
Message swallowed{0, 0};

LRESULT CALLBACK RecordingSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) {
        received.push_back({message, wParam});
        if (message == swallowed.message && wParam == swallowed.wParam) return 0;
    }
    return CallWindowProcA(previousProc, window, message, wParam, lParam);
}

class KeyMessageTest : public testing::Test {
protected:
    void SetUp() override {
        received.clear();
        swallowed = {0, 0};
        RegisterTestWindowClass("Kestrune.KeyTest", DefWindowProcA);
        main_ = CreateWindowExA(0, "Kestrune.KeyTest", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, ModuleInstance(), nullptr);
        edit_ = CreateWindowExA(0, "RichEdit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 2, 2, 200, 100,
                                main_, nullptr, ModuleInstance(), nullptr);
        ASSERT_NE(edit_, nullptr);
        previousProc = reinterpret_cast<WNDPROC>(
            SetWindowLongA(edit_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingSubclass)));
        SetFocus(edit_);
        PumpFor(10);
    }

    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent event(type, key, modifiers, text);
        QApplication::sendEvent(WidgetOf(edit_), &event);
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        Key(QEvent::KeyPress, key, modifiers, text);
    }
    void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        Key(QEvent::KeyRelease, key, modifiers, text);
    }
    void Type(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(key, modifiers, text);
        Release(key, modifiers, text);
    }
    std::string Text() {
        char buffer[256] = {};
        GetWindowTextA(edit_, buffer, sizeof buffer);
        return buffer;
    }

    HWND main_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(KeyMessageTest, ReturnAloneGivesCarriageReturnAndANewLine) {
    SetWindowTextA(edit_, "ab");
    SendMessageA(edit_, EM_SETSEL, 2, 2);
    Type(Qt::Key_Return, QStringLiteral("\r"));
    PumpFor(20);
    EXPECT_EQ(received, (std::vector<Message>{{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYUP, VK_RETURN}}));
    EXPECT_EQ(Text(), "ab\r\n");
}

TEST_F(KeyMessageTest, CtrlReturnWithCtrlFirstGivesLineFeed) {
    Press(Qt::Key_Control, Qt::ControlModifier);
    Press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("\r"));
    Release(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("\r"));
    Release(Qt::Key_Control);
    PumpFor(20);
    EXPECT_EQ(received, (std::vector<Message>{{WM_KEYDOWN, VK_CONTROL},
                                              {WM_KEYDOWN, VK_RETURN},
                                              {WM_CHAR, 10},
                                              {WM_KEYUP, VK_RETURN},
                                              {WM_KEYUP, VK_CONTROL}}));
}

TEST_F(KeyMessageTest, ReturnFirstThenCtrlGivesCarriageReturnOnly) {
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Press(Qt::Key_Control, Qt::ControlModifier);
    Release(Qt::Key_Control);
    Release(Qt::Key_Return);
    PumpFor(20);
    EXPECT_EQ(received, (std::vector<Message>{{WM_KEYDOWN, VK_RETURN},
                                              {WM_CHAR, 13},
                                              {WM_KEYDOWN, VK_CONTROL},
                                              {WM_KEYUP, VK_CONTROL},
                                              {WM_KEYUP, VK_RETURN}}));
    EXPECT_EQ(Text(), "\r\n");
}

TEST_F(KeyMessageTest, CharactersOfTheSpecialKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        WPARAM virtualKey;
        WPARAM character;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "\b", VK_BACK, 8},   {Qt::Key_Tab, Qt::NoModifier, "\t", VK_TAB, 9},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", VK_ESCAPE, 27}, {Qt::Key_A, Qt::ControlModifier, "\x01", 'A', 1},
        {Qt::Key_Z, Qt::ControlModifier, "z", 'Z', 26},          {Qt::Key_A, Qt::ShiftModifier, "A", 'A', 'A'},
        {Qt::Key_Space, Qt::NoModifier, " ", VK_SPACE, ' '},
    };
    for (const Case& c : cases) {
        received.clear();
        Type(c.key, QString::fromLatin1(c.text), c.modifiers);
        PumpFor(10);
        const std::vector<Message> expected{
            {WM_KEYDOWN, c.virtualKey}, {WM_CHAR, c.character}, {WM_KEYUP, c.virtualKey}};
        EXPECT_EQ(received, expected) << "key " << c.key;
    }
}

TEST_F(KeyMessageTest, TypedTextAndEditingKeysTakeEffect) {
    Type(Qt::Key_A, QStringLiteral("a"));
    Type(Qt::Key_B, QStringLiteral("b"));
    Type(Qt::Key_Odiaeresis, QStringLiteral("\u00f6"));
    Type(Qt::Key_Return, QStringLiteral("\r"));
    Type(Qt::Key_C, QStringLiteral("c"));
    PumpFor(20);
    EXPECT_EQ(Text(), "ab\xc3\xb6\r\nc") << "UTF-8 with CR LF";
    Type(Qt::Key_Backspace, QStringLiteral("\b"));
    Type(Qt::Key_Backspace, QStringLiteral("\b"));
    PumpFor(10);
    EXPECT_EQ(Text(), "ab\xc3\xb6") << "a line break goes with one backspace";
    Type(Qt::Key_Left);
    Type(Qt::Key_Left);
    Type(Qt::Key_X, QStringLiteral("x"));
    PumpFor(10);
    EXPECT_EQ(Text(), "axb\xc3\xb6");
    Type(Qt::Key_Home);
    Type(Qt::Key_Delete);
    PumpFor(10);
    EXPECT_EQ(Text(), "xb\xc3\xb6");
    DWORD from = 9, to = 9;
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 0u);
    Type(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);  // selects everything
    Type(Qt::Key_Y, QStringLiteral("y"));
    PumpFor(10);
    EXPECT_EQ(Text(), "y");
}

TEST_F(KeyMessageTest, WhatTheSubclassSwallowsHasNoEffect) {
    SetWindowTextA(edit_, "ab");
    SendMessageA(edit_, EM_SETSEL, 2, 2);
    // Keys are queued and dispatched by the loop: each is pumped while its
    // swallowing is in place.
    swallowed = {WM_KEYDOWN, VK_LEFT};
    Type(Qt::Key_Left);
    PumpFor(10);
    swallowed = {WM_CHAR, 'x'};
    Type(Qt::Key_X, QStringLiteral("x"));
    PumpFor(10);
    swallowed = {WM_KEYDOWN, VK_RETURN};
    Type(Qt::Key_Return, QStringLiteral("\r"));
    PumpFor(10);
    EXPECT_EQ(Text(), "ab\r\n") << "the caret did not move, x was not typed, the character 13 still came";
    EXPECT_EQ(received, (std::vector<Message>{{WM_KEYDOWN, VK_LEFT},
                                              {WM_KEYUP, VK_LEFT},
                                              {WM_KEYDOWN, 'X'},
                                              {WM_CHAR, 'x'},
                                              {WM_KEYUP, 'X'},
                                              {WM_KEYDOWN, VK_RETURN},
                                              {WM_CHAR, 13},
                                              {WM_KEYUP, VK_RETURN}}));
}

TEST_F(KeyMessageTest, TheLimitBoundsTypingButNotTheProgram) {
    SendMessageA(edit_, EM_LIMITTEXT, 3, 0);
    for (const char* letter : {"a", "b", "c", "d"}) Type(Qt::Key_A, QString::fromLatin1(letter));
    PumpFor(20);
    EXPECT_EQ(Text(), "abc");
    SetWindowTextA(edit_, "laenger");
    EXPECT_EQ(Text(), "laenger");
}

TEST_F(KeyMessageTest, TextOfAnInputMethodArrivesAsCharacters) {
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00fc\u20ac"));
    QApplication::sendEvent(WidgetOf(edit_), &composed);
    PumpFor(10);
    EXPECT_EQ(received, (std::vector<Message>{{WM_CHAR, 0xFC}, {WM_CHAR, 0x20AC}}));
    EXPECT_EQ(Text(), "\xc3\xbc\xe2\x82\xac");
}

TEST_F(KeyMessageTest, ClipboardKeysCutAndPasteWithinTheLimit) {
    SetWindowTextA(edit_, "eins zwei");
    SendMessageA(edit_, EM_SETSEL, 5, 9);
    Type(Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
    PumpFor(10);
    EXPECT_EQ(Text(), "eins ");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("zwei"));

    QGuiApplication::clipboard()->setText(QStringLiteral("a\nb\r\n\u00e4"));
    Type(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    PumpFor(10);
    EXPECT_EQ(Text(), "eins a\r\nb\r\n\xc3\xa4") << "pasted line breaks read back as CR LF";
    SendMessageA(edit_, EM_LIMITTEXT, 16, 0);
    Type(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    PumpFor(10);
    EXPECT_EQ(Text(),
              "eins a\r\nb\r\n\xc3\xa4"
              "a\r\n")
        << "what does not fit is left out";
}

TEST_F(KeyMessageTest, ReadOnlyAndDisabledControlsTakeNoTyping) {
    HWND log = CreateWindowExA(0, "RichEdit", "fest", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 110, 100,
                               40, main_, nullptr, ModuleInstance(), nullptr);
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(WidgetOf(log), &x);
    EnableWindow(edit_, FALSE);
    received.clear();
    Type(Qt::Key_X, QStringLiteral("x"));
    PumpFor(10);
    EXPECT_FALSE(WidgetOf(edit_)->isEnabled());
    EXPECT_TRUE(received.empty()) << "a disabled window gets no keyboard input";
    EXPECT_EQ(Text(), "");
    char text[16];
    GetWindowTextA(log, text, sizeof text);
    EXPECT_STREQ(text, "fest");
    EXPECT_FALSE(IsWindowEnabled(edit_));
    EXPECT_TRUE(EnableWindow(edit_, TRUE)) << "it was disabled";
    EXPECT_TRUE(IsWindowEnabled(edit_));
}

// The user's way of taking the log out of the program: Ctrl+A and Ctrl+C in
// the read-only log put all of its text on the clipboard, each CR LF as the
// LF of the system's text.
TEST_F(KeyMessageTest, ReadOnlyLogSelectsAllAndCopies) {
    HWND log = CreateWindowExA(0, "RichEdit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 110, 100, 40,
                               main_, nullptr, ModuleInstance(), nullptr);
    SetWindowTextA(log, "! Mit localhost verbunden.\r\n> Hallo \xc3\xa4\r\n");
    SetFocus(log);
    PumpFor(10);
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    for (const auto& [key, character] : {std::pair{Qt::Key_A, "\x01"}, std::pair{Qt::Key_C, "\x03"}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString::fromLatin1(character));
        QApplication::sendEvent(WidgetOf(log), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, QString::fromLatin1(character));
        QApplication::sendEvent(WidgetOf(log), &release);
    }
    PumpFor(10);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "! Mit localhost verbunden.\n> Hallo \xc3\xa4\n");
    char text[64] = {};
    GetWindowTextA(log, text, sizeof text);
    EXPECT_STREQ(text, "! Mit localhost verbunden.\r\n> Hallo \xc3\xa4\r\n") << "the log itself is unchanged";
}

}  // namespace
