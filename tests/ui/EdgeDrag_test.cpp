// A window manager's drag of the main window's left edge or top-left corner
// below the minimum size ends in one move-and-resize of the X window: the
// right and bottom edges stay where they are, and the size stops at
// 550 x 330. Each case runs the program's main window on Xvfb in a child
// process and sends the move-and-resize there, as the window manager does.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "app/AppContext.h"
#include "platform/qt/window_internal.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/Pump.h"
#include "tests/support/RectCompare.h"
#include "tests/support/WindowManagerRequests.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RealDesktopTest.h"

namespace {

struct Drag {
    const char* name;
    int leftInward;  // how far the left edge is dragged to the right
    int topInward;   // how far the top edge is dragged down
};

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
    _exit(2);
}

// Opens the main window, drags, and ends the process with 0 when the window
// came to rest where expected, else with 2 and what it saw.
[[noreturn]] void DragAndCheck(const Drag& drag) {
    ExitAfter(20000, "no result within 20 s");
    OpenProgramMainWindow();
    QWidget* main = WidgetOf(app.mainWindow);
    if (main == nullptr) Fail("no main window");
    if (!PumpUntil([main] { return main->windowHandle() && main->windowHandle()->isExposed(); })) {
        Fail("the main window was not shown within 5 s");
    }
    RECT before{};
    GetWindowRect(app.mainWindow, &before);
    const QRect from = main->geometry();
    const QRect to = from.adjusted(drag.leftInward, drag.topInward, 0, 0);
    std::string error;
    if (!RequestMoveResize(app.mainWindow, to, &error)) Fail(error);

    RECT expected = before;
    expected.left = before.right - 550;
    if (drag.topInward != 0) expected.top = before.bottom - 330;
    RECT after{};
    QRect x;
    auto atRest = [&] {
        GetWindowRect(app.mainWindow, &after);
        const bool known = XGeometryOf(app.mainWindow, &x, &error);
        return after == expected && known && x == main->geometry();
    };
    const bool rested = PumpUntil(atRest, 5000);
    PumpFor(200);  // and stays there
    if (!rested || !atRest()) {
        Fail("from " + Text(before) + " the window rests at " + Text(after) + ", expected " + Text(expected) +
             "; X window at " + std::to_string(x.x()) + ", " + std::to_string(x.y()) + " " +
             std::to_string(x.width()) + " x " + std::to_string(x.height()) + " " + error);
    }
    _exit(0);
}

class EdgeDrag : public RealDesktopTest, public testing::WithParamInterface<Drag> {};

TEST_P(EdgeDrag, KeepsTheFarEdgesAndStopsAtTheMinimumSize) {
    EXPECT_EXIT(DragAndCheck(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Drags, EdgeDrag, testing::ValuesIn(drags),
                         [](const testing::TestParamInfo<Drag>& info) { return std::string(info.param.name); });

}  // namespace
