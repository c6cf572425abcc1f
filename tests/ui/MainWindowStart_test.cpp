// The main window as the start-up leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RectCompare.h"
#include "ui/StartPosition.h"

namespace {

using MainWindowStart = ProgramWindowTest;

struct ControlCase {
    const char* name;
    HWND AppContext::*field;
    const char* className;
    const char* text;
    int id;
    bool inStatusGroup;
    bool enabled;
    DWORD styleBits;  // bits that must be set besides WS_CHILD | WS_VISIBLE
};

#ifdef _WIN32
// The system shows a rich edit's scroll bars, and sets their style bits, only
// while the text needs them: see ScrollBarsShowWhenTheTextNeedsThem.
constexpr DWORD scrollBars = 0;
#else
constexpr DWORD scrollBars = WS_VSCROLL | WS_HSCROLL;
#endif
constexpr DWORD multiLine = WS_BORDER | scrollBars | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

const ControlCase controlCases[] = {
    {"hostCaption", &AppContext::hostCaption, "Static", "Servername/IP-Adresse", 0, false, true, 0},
    {"hostEdit", &AppContext::hostEdit, "RichEdit", "", 0, false, true, WS_BORDER},
    {"portCaption", &AppContext::portCaption, "Static", "Port", 0, false, true, 0},
    {"portEdit", &AppContext::portEdit, "RichEdit", "80", 0, false, true, WS_BORDER | ES_CENTER | 0x2000},
    {"connectButton", &AppContext::connectButton, "Button", "Verbinden", IDC_CONNECT, false, true, 0},
    {"inputEdit", &AppContext::inputEdit, "RichEdit", "", 0, false, false, multiLine},
    {"logView", &AppContext::logView, "RichEdit", "", 0, false, true, multiLine | ES_READONLY},
    {"closeButton", &AppContext::closeButton, "Button", "Schliessen", IDM_EXIT, false, true, 0},
    {"sendButton", &AppContext::sendButton, "Button", "Senden", IDC_SEND, false, false, 0},
    {"streamButton", &AppContext::streamButton, "Button", "Streamdatei öffnen", IDC_OPEN_STREAM, false, true, 0},
    {"serverButton", &AppContext::serverButton, "Button", "eigenen Server erstellen", IDC_OWN_SERVER, false, true, 0},
    {"statusGroup", &AppContext::statusGroup, "Button", "Status : keine Verbindung", 0, false, false, BS_GROUPBOX},
    {"serverNameLabel", &AppContext::serverNameLabel, "Static", "Servername :", 0, true, false, 0},
    {"portInfoLabel", &AppContext::portInfoLabel, "Static", "Port              : ", 0, true, false, 0},
    {"receivedLabel", &AppContext::receivedLabel, "Static", "empfangene Bytes : ", 0, true, false, 0},
    {"sentLabel", &AppContext::sentLabel, "Static", "gesendete Bytes  : ", 0, true, false, 0},
};

TEST_F(MainWindowStart, ControlsHaveTheirClassesTextsIdsParentsAndStates) {
    for (const ControlCase& c : controlCases) {
        SCOPED_TRACE(c.name);
        const HWND control = app.*c.field;
        ASSERT_TRUE(IsWindow(control));
        char className[32] = {};
        GetClassNameA(control, className, sizeof className);
        // Class names are the same in any case ("RichEdit", "RICHEDIT").
        EXPECT_STRCASEEQ(className, c.className);
        EXPECT_EQ(TextOf(control), c.text);
        EXPECT_EQ(GetDlgCtrlID(control), c.id);
        EXPECT_EQ(GetParent(control), c.inStatusGroup ? app.statusGroup : app.mainWindow);
        EXPECT_EQ(IsWindowEnabled(control) != 0, c.enabled);
        EXPECT_TRUE(IsWindowVisible(control));
        const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | c.styleBits), WS_CHILD | WS_VISIBLE | c.styleBits);
    }
}

// The multi-line editors scroll both ways: with more lines and longer
// lines than they show, both scroll bars are there.
TEST_F(MainWindowStart, ScrollBarsShowWhenTheTextNeedsThem) {
    std::string text;
    for (int line = 0; line < 100; ++line) text += std::string(400, 'x') + "\r\n";
    for (HWND editor : {app.inputEdit, app.logView}) {
        SCOPED_TRACE(editor == app.inputEdit ? "inputEdit" : "logView");
        SetWindowTextA(editor, text.c_str());
        PumpFor(20);
        const DWORD style = static_cast<DWORD>(GetWindowLongA(editor, GWL_STYLE));
        EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL));
    }
}

TEST_F(MainWindowStart, EntryFieldsLimitWhatCanBeTyped) {
    EXPECT_EQ(SendMessageA(app.hostEdit, EM_GETLIMITTEXT, 0, 0), 348);
    EXPECT_EQ(SendMessageA(app.portEdit, EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(MainWindowStart, WindowIsCentredAtFullSizeWithTheFocusInTheServerField) {
    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const POINT start = StartPosition(desktop);
    RECT outer = {};
    GetWindowRect(app.mainWindow, &outer);
    EXPECT_EQ(outer, (RECT{start.x, start.y, start.x + 600, start.y + 400}));
    EXPECT_TRUE(IsWindowVisible(app.mainWindow));
    EXPECT_EQ(TextOf(app.mainWindow), "Kestrune.2");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(app.mainWindow, GWL_STYLE)) & WS_OVERLAPPEDWINDOW,
              static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(GetFocus(), app.hostEdit);
}

TEST_F(MainWindowStart, WorkerRunsAndEntryFieldsAreSubclassed) {
    EXPECT_EQ(app.workerRunning.load(), 1);
    EXPECT_NE(app.workerThread.load(), nullptr);
    EXPECT_EQ(GetWindowLongPtrA(app.inputEdit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(InputEditProc));
    EXPECT_EQ(GetWindowLongPtrA(app.hostEdit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(HostEditProc));
    ASSERT_NE(app.inputEditPrevProc, nullptr);
    ASSERT_NE(app.hostEditPrevProc, nullptr);
    EXPECT_NE(app.inputEditPrevProc, InputEditProc);
    EXPECT_NE(app.hostEditPrevProc, HostEditProc);
}

TEST_F(MainWindowStart, WindowShowsTheProgramIcon) {
    const std::vector<int> sizes = WindowIconSizes(app.mainWindow);
    ASSERT_FALSE(sizes.empty());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16), sizes.end());
}

}  // namespace
