// The main window's start size on a desktop with a window manager (openbox
// on Linux, which answers the window's first size late, after the program
// has sized it): every start ends at 600 x 400, where it stays. Each start
// is the program's start-up in a child process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppContext.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RealDesktopTest.h"

namespace {

constexpr int kStarts = 6;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

// Starts the main window and ends the process with 0 when it has come to
// rest at 600 x 400, else with 2 and the size it has.
[[noreturn]] void StartAndCheckTheSize() {
    ExitAfter(20000, "no result within 20 s");
    OpenProgramMainWindow();
    if (!IsWindow(app.mainWindow)) Fail("no main window");
    if (!PumpUntil([] { return ShownOnTheDesktop(app.mainWindow); })) {
        Fail("the main window was not shown within 5 s");
    }
    // The window manager's late answers to the first size come in here.
    PumpFor(1000);
    RECT outer{};
    GetWindowRect(app.mainWindow, &outer);
    std::string display;
#ifndef _WIN32
    const bool agrees = XServerAgrees(app.mainWindow, &display);
#else
    const bool agrees = true;
#endif
    if (outer.right - outer.left != 600 || outer.bottom - outer.top != 400 || !agrees) {
        Fail("the window rests at " + std::to_string(outer.right - outer.left) + " x " +
             std::to_string(outer.bottom - outer.top) + "; " + display);
    }
    std::_Exit(0);
}

using StartSize = WindowManagerDesktopTest;

TEST_F(StartSize, EveryStartEndsAt600By400) {
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        EXPECT_EXIT(StartAndCheckTheSize(), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
