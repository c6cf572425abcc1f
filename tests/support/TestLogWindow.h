// A stand-in for the main window in tests of the log: a top-level window
// whose procedure hands UM_APPEND_LOG and UM_APPEND_TRANSFER to the log (as
// the main window does), with a read-only rich edit child as the log view, of
// the main window's log style and font. Sets
// app.mainWindow and app.logView; creates them on the window thread.
#pragma once

#include <string>

#include "platform/window_system.h"

class TestLogWindow {
public:
    enum Showing { Shown, Hidden };
    explicit TestLogWindow(Showing showing = Shown);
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
    // The log view's vertical scroll bar (all of SCROLLINFO); nMax is 0 and
    // nPos -1 when it cannot be read.
    SCROLLINFO VerticalScroll() const;
    // The text is longer than the view shows: its range is more than a page.
    bool Scrollable() const;
    // Whether the view shows the end of the text, as the control itself
    // knows it: a scroll to the bottom leaves the position as it was. (The
    // last position differs by system: Qt's ends at nMax - nPage + 1, the
    // system's rich edit one short of it.) Leaves the view at the bottom.
    bool ShowsTheEnd() const;

private:
    HWND mainWindow = nullptr;
    HWND logView = nullptr;
};
