// The main window's command table and private messages.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/PrivateMessages.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramWindow.h"

namespace {

class MainWindowMessages : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // Requests stay raised: no worker serves them.
        StopWorkerServing();
    }
};

std::set<HWND> VisibleTopLevels() {
    const std::vector<HWND> windows = VisibleTopLevelWindows();
    return {windows.begin(), windows.end()};
}

// Runs action on the window thread's loop as soon as a new top-level window
// shows, while the call that opened it waits.
void OnNextWindow(const std::set<HWND>& before, std::function<void(HWND)> action) {
    RepeatOnWindowThread(
        [before, action] {
            for (HWND window : VisibleTopLevels()) {
                if (!before.count(window)) {
                    action(window);
                    return true;
                }
            }
            return false;
        },
        10);
}

void Command(WORD id, WORD code = 0) { SendMessageA(app.mainWindow, WM_COMMAND, MAKEWPARAM(id, code), 0); }

struct RequestCase {
    WORD id;
    WORD code;  // the notification code in the high word is not looked at
    SharedFlag AppContext::*raised;
};

const RequestCase requestCases[] = {
    {IDC_CONNECT, 0, &AppContext::connectRequested},
    {IDC_SEND, 0, &AppContext::sendRequested},
    {IDC_OWN_SERVER, 0, &AppContext::serverRequested},
    {IDC_SEND, 1, &AppContext::sendRequested},
};

SharedFlag AppContext::*const requestFlags[] = {&AppContext::connectRequested, &AppContext::sendRequested,
                                                &AppContext::serverRequested};

TEST_F(MainWindowMessages, ConnectionButtonsRaiseTheirRequestOnly) {
    for (const RequestCase& c : requestCases) {
        SCOPED_TRACE(testing::Message() << "command " << c.id << ", code " << c.code);
        for (SharedFlag AppContext::*flag : requestFlags) app.*flag = 0;
        Command(c.id, c.code);
        for (SharedFlag AppContext::*flag : requestFlags) EXPECT_EQ((app.*flag).load(), flag == c.raised ? 1 : 0);
    }
}

TEST_F(MainWindowMessages, HelpAndUnknownCommandsDoNothing) {
    const std::set<HWND> before = VisibleTopLevels();
    for (const WORD id : {WORD{IDM_HELP}, WORD{0}, WORD{40002}, WORD{40005}, WORD{5005}, WORD{12345}}) {
        Command(id);
        PumpFor(20);
        SCOPED_TRACE(id);
        for (SharedFlag AppContext::*flag : requestFlags) EXPECT_EQ((app.*flag).load(), 0);
        EXPECT_EQ(app.fileSendActive.load(), 0);
        EXPECT_EQ(app.lookupActive.load(), 0);
        EXPECT_TRUE(IsWindow(app.mainWindow));
        EXPECT_EQ(VisibleTopLevels(), before);
        EXPECT_FALSE(OpenMessageBox());
    }
}

TEST_F(MainWindowMessages, StreamButtonOpensTheStreamCopy) {
    // No stream file yet: the copy cannot be made, which its message box says.
    MessageBoxAnswerer answerer({IDOK});
    Command(IDC_OPEN_STREAM);
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, "Beim Öffnen der temporären Streamdatei ist ein Fehler aufgetreten");
}

TEST_F(MainWindowMessages, InfoCommandShowsTheModalInfoBox) {
    std::string title;
    bool mainEnabledMeanwhile = true;
    OnNextWindow(VisibleTopLevels(), [&](HWND window) {
        title = WindowText(window);
        mainEnabledMeanwhile = IsWindowEnabled(app.mainWindow);
        ClickDialogButton(window, IDOK);
    });
    Command(IDM_INFO);
    EXPECT_EQ(title, "Info");
    EXPECT_FALSE(mainEnabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(app.mainWindow));
}

// Runs the command and returns the one top-level window it opened, or null.
HWND OpenedBy(WORD id) {
    const std::set<HWND> before = VisibleTopLevels();
    Command(id);
    PumpFor(20);
    HWND opened = nullptr;
    for (HWND widget : VisibleTopLevels()) {
        if (before.count(widget)) continue;
        if (opened) return nullptr;
        opened = widget;
    }
    return opened;
}

struct ToolCase {
    WORD id;
    const char* title;
};

const ToolCase toolCases[] = {
    {IDM_LOOKUP, "Internet IP-Adresse"},
    {IDM_SEND_FILE, "Datei senden"},
};

TEST_F(MainWindowMessages, ToolCommandsOpenANewModelessDialogEachTime) {
    SetWindowTextA(app.hostEdit, "vorher");
    for (const ToolCase& c : toolCases) {
        SCOPED_TRACE(c.title);
        HWND first = OpenedBy(c.id);
        HWND second = OpenedBy(c.id);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(WindowText(first), c.title);
        EXPECT_EQ(WindowText(second), c.title);
        // Modeless: the main window stays usable.
        EXPECT_TRUE(IsWindowEnabled(app.mainWindow));
        if (c.id == IDM_LOOKUP) {
            // The newer one registered itself last, leaving the server field.
            EXPECT_EQ(app.lookupDialog.load(), second);
            EXPECT_EQ(TextOf(app.hostEdit), "vorher");
        }
    }
}

// Takes the thread's messages until the quit message; its exit code, or -1
// when none came within a few seconds.
int QuitCodeOfNextLoop() {
    OnWindowThreadAfter(5000, [] { PostQuitMessage(-1); });
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

TEST_F(MainWindowMessages, ExitCommandAndCloseButtonCloseTheWindowAndEndTheLoop) {
    Command(IDM_EXIT, 0);
    EXPECT_FALSE(IsWindow(app.mainWindow));
    EXPECT_FALSE(IsWindow(app.closeButton));
    EXPECT_EQ(QuitCodeOfNextLoop(), 0);
}

TEST_F(MainWindowMessages, CloseButtonClickClosesTheWindow) {
    Click(app.closeButton);
    PumpFor(20);
    EXPECT_FALSE(IsWindow(app.mainWindow));
    EXPECT_EQ(QuitCodeOfNextLoop(), 0);
}

struct LookupTextCase {
    const char* text;
    const char* hostAfter;
};

// "-1" and null only register the dialog; every other text, an empty one
// too, goes into the server field.
const LookupTextCase lookupTextCases[] = {
    {nullptr, "vorher"}, {"-1", "vorher"}, {"", ""}, {"203.0.113.7", "203.0.113.7"}, {"Anfrage", "Anfrage"},
};

TEST_F(MainWindowMessages, LookupTextRegistersTheDialogAndFillsTheServerField) {
    UINT_PTR dialog = 0x100;
    for (const LookupTextCase& c : lookupTextCases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        SetWindowTextA(app.hostEdit, "vorher");
        const HWND sender = reinterpret_cast<HWND>(++dialog);
        SendMessageA(app.mainWindow, UM_LOOKUP_TEXT, reinterpret_cast<WPARAM>(c.text),
                     reinterpret_cast<LPARAM>(sender));
        EXPECT_EQ(TextOf(app.hostEdit), c.hostAfter);
        EXPECT_EQ(app.lookupDialog.load(), sender);
    }
}

TEST_F(MainWindowMessages, WorkerLogAppendsArriveThroughTheWindow) {
    SendMessageA(app.mainWindow, UM_APPEND_LOG, Notice, reinterpret_cast<LPARAM>("Hallo"));
    EXPECT_NE(TextOf(app.logView).find("Hallo"), std::string::npos);
    EXPECT_EQ(app.logSpans.GetCount(), 1);
}

// The menu bar: popups, items and separator as the menu resource has them,
// and its items reach the command table.
TEST_F(MainWindowMessages, MenuBarHasTheProgramToolsAndHelpMenus) {
    struct Item {
        const char* text;  // "" for a separator
        UINT id;
    };
    struct Popup {
        const char* title;
        std::vector<Item> items;
    };
    const Popup expected[] = {
        {"Programm", {{"weiteres Fenster", IDM_NEW_WINDOW}, {"Beenden", IDM_EXIT}}},
        {"Tools", {{"Internet IP-Adresse", IDM_LOOKUP}, {"", 0}, {"Datei senden", IDM_SEND_FILE}}},
        {"Hilfe", {{"Hilfe", IDM_HELP}, {"Info", IDM_INFO}}},
    };
    const std::vector<MenuEntry> popups = MenuBarOf(app.mainWindow);
    ASSERT_EQ(popups.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(popups[i].text, expected[i].title);
        const std::vector<MenuEntry>& items = popups[i].items;
        ASSERT_EQ(items.size(), expected[i].items.size()) << expected[i].title;
        for (std::size_t j = 0; j < expected[i].items.size(); ++j) {
            const bool separator = *expected[i].items[j].text == '\0';
            EXPECT_EQ(items[j].separator, separator) << expected[i].title << " item " << j;
            if (!separator) {
                EXPECT_EQ(items[j].text, expected[i].items[j].text);
                EXPECT_EQ(items[j].id, expected[i].items[j].id) << expected[i].items[j].text;
                EXPECT_TRUE(items[j].items.empty()) << expected[i].items[j].text;
            }
        }
    }
    // "Programm" -> "Beenden" closes the window.
    ASSERT_TRUE(ChooseMenuCommand(app.mainWindow, IDM_EXIT));
    PumpFor(20);
    EXPECT_FALSE(IsWindow(app.mainWindow));
}

}  // namespace
