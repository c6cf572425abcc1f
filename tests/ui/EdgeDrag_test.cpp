// A drag of the main window's left edge or top-left corner below the
// minimum size, as the window manager (on Linux, one move-and-resize of the
// X window) or the system (on Windows, its sizing of the frame) makes it: the
// right and bottom edges stay where they are, and the size stops at
// 550 x 330. Each case runs the program's main window on the real desktop
// (an Xvfb on Linux) in a child process; and again with the desktop's window
// manager (openbox on Linux), whose frame the mouse drags, and which stops
// the drag at the minimum the window tells it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppContext.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RealDesktopTest.h"
#include "tests/support/RectCompare.h"

namespace {

struct Drag {
    const char* name;
    int leftInward;  // how far the left edge is dragged to the right
    int topInward;   // how far the top edge is dragged down
};

void PrintTo(const Drag& c, std::ostream* out) { *out << c.name; }

const Drag drags[] = {
    {"LeftEdge", 300, 0},
    {"TopLeftCorner", 300, 200},
};

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

// Opens the main window, drags, and ends the process with 0 when the window
// came to rest where expected, else with 2 and what it saw.
[[noreturn]] void DragAndCheck(const Drag& drag) {
    ExitAfter(20000, "no result within 20 s");
    OpenProgramMainWindow();
    if (!IsWindow(app.mainWindow)) Fail("no main window");
    if (!PumpUntil([] { return ShownOnTheDesktop(app.mainWindow); })) {
        Fail("the main window was not shown within 5 s");
    }
    RECT before{};
    GetWindowRect(app.mainWindow, &before);
    RECT to = before;
    to.left += drag.leftInward;
    to.top += drag.topInward;
    std::string error;
    if (!RequestMoveResize(app.mainWindow, to, &error)) Fail(error);

    RECT expected = before;
    expected.left = before.right - 550;
    if (drag.topInward != 0) expected.top = before.bottom - 330;
    RECT after{};
    std::string display;
    auto atRest = [&] {
        GetWindowRect(app.mainWindow, &after);
#ifndef _WIN32
        // The X server has the window where the program is told it is.
        if (!XServerAgrees(app.mainWindow, &display)) return false;
#endif
        return after == expected;
    };
    const bool rested = PumpUntil(atRest, 5000);
    PumpFor(200);  // and stays there
    if (!rested || !atRest()) {
        Fail("from " + Text(before) + " the window rests at " + Text(after) + ", expected " + Text(expected) + "; " +
             display);
    }
    std::_Exit(0);
}

class EdgeDrag : public RealDesktopTest, public testing::WithParamInterface<Drag> {};

TEST_P(EdgeDrag, KeepsTheFarEdgesAndStopsAtTheMinimumSize) {
    EXPECT_EXIT(DragAndCheck(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Drags, EdgeDrag, testing::ValuesIn(drags),
                         [](const testing::TestParamInfo<Drag>& info) { return std::string(info.param.name); });

class EdgeDragUnderWindowManager : public WindowManagerDesktopTest, public testing::WithParamInterface<Drag> {};

TEST_P(EdgeDragUnderWindowManager, KeepsTheFarEdgesAndStopsAtTheMinimumSize) {
    EXPECT_EXIT(DragAndCheck(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Drags, EdgeDragUnderWindowManager, testing::ValuesIn(drags),
                         [](const testing::TestParamInfo<Drag>& info) { return std::string(info.param.name); });

}  // namespace
