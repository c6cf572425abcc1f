#include "tests/support/TestLogWindow.h"

#include <vector>

#include "app/AppContext.h"
#include "tests/support/AppendLogHandOver.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr char kClassName[] = "KestruneTestLogWindow";

// The main window's font for its controls. Without it the rich edit shows the
// system font, which is bold on Windows: every default-format "!" would be.
HFONT LogFont() {
    static const HFONT font =
        CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH, "Arial");
    return font;
}

}  // namespace

TestLogWindow::TestLogWindow(Showing showing) {
    RegisterTestWindowClass(kClassName, StandInMainWindowProc);
    LoadLibraryA("Riched32.dll");
    mainWindow =
        CreateWindowExA(0, kClassName, "Test", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
    logView = CreateWindowExA(0, "RichEdit", "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                  ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY,
                              0, 0, 480, 300, mainWindow, nullptr, nullptr, nullptr);
    SendMessageA(logView, WM_SETFONT, reinterpret_cast<WPARAM>(LogFont()), TRUE);
    if (showing == Shown) ShowWindow(mainWindow, SW_SHOW);
    app.mainWindow = mainWindow;
    app.logView = logView;
}

TestLogWindow::~TestLogWindow() {
    app.logView = nullptr;
    app.mainWindow = nullptr;
    DestroyWindow(mainWindow);
}

std::string TestLogWindow::Text() const {
    const int length = GetWindowTextLengthA(logView);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    const int read = GetWindowTextA(logView, buffer.data(), length + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(read > 0 ? read : 0));
}

CHARFORMATA TestLogWindow::FormatOf(int from, int to) const {
    CHARRANGE range{from, to};
    SendMessageA(logView, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(logView, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format;
}

CHARFORMATA TestLogWindow::DefaultFormat() const {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(logView, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    return format;
}

CHARRANGE TestLogWindow::Selection() const {
    CHARRANGE range{-1, -1};
    SendMessageA(logView, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
}

SCROLLINFO TestLogWindow::VerticalScroll() const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(logView, SB_VERT, &info)) {
        info.nMax = 0;
        info.nPos = -1;
    }
    return info;
}

bool TestLogWindow::Scrollable() const {
    const SCROLLINFO info = VerticalScroll();
    return info.nMax - info.nMin + 1 > static_cast<int>(info.nPage);
}

bool TestLogWindow::ShowsTheEnd() const {
    const int before = VerticalScroll().nPos;
    SendMessageA(logView, WM_VSCROLL, SB_BOTTOM, 0);
    const int after = VerticalScroll().nPos;
    return before >= 0 && before == after;
}
