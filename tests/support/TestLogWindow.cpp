#include "tests/support/TestLogWindow.h"

#include <vector>

#include "app/AppContext.h"
#include "tests/support/AppendLogHandOver.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr char kClassName[] = "KestruneTestLogWindow";

}  // namespace

TestLogWindow::TestLogWindow() {
    RegisterTestWindowClass(kClassName, StandInMainWindowProc);
    LoadLibraryA("Riched32.dll");
    mainWindow = CreateWindowExA(0, kClassName, "Test", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    logView = CreateWindowExA(0, "RichEdit", "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                  ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY,
                              0, 0, 480, 300, mainWindow, nullptr, nullptr, nullptr);
    ShowWindow(mainWindow, SW_SHOW);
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
