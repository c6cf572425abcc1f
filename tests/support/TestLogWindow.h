// A stand-in for the main window in tests of the log: a top-level window
// whose procedure hands UM_APPEND_LOG and UM_APPEND_TRANSFER to the log (as
// the main window does), with a read-only rich edit child as the log view, of
// the main window's log style. Sets
// app.mainWindow and app.logView; creates them on the window thread.
#pragma once

#include <string>

#include "platform/window_system.h"

class TestLogWindow {
public:
    TestLogWindow();
    ~TestLogWindow();
    TestLogWindow(const TestLogWindow&) = delete;
    TestLogWindow& operator=(const TestLogWindow&) = delete;

    HWND window() const { return mainWindow; }
    HWND view() const { return logView; }

    // The whole text of the log view.
    std::string Text() const;
    // The format of the one character at position (selects it).
    CHARFORMATA FormatAt(int position) const { return FormatOf(position, position + 1); }
    // The format of [from, to) (selects it); a member is valid only where the
    // range agrees on it (dwMask).
    CHARFORMATA FormatOf(int from, int to) const;
    // The control's default format.
    CHARFORMATA DefaultFormat() const;
    // The current selection.
    CHARRANGE Selection() const;

private:
    HWND mainWindow = nullptr;
    HWND logView = nullptr;
};
