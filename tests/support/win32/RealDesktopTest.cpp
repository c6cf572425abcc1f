// On Windows the desktop is the system's own (under Wine, its virtual
// desktop): nothing to start. Each EXPECT_EXIT child is a new process of the
// test executable, started by the test framework.
#include "tests/support/RealDesktopTest.h"

class XvfbServer {};

RealDesktopTest::RealDesktopTest() = default;
// The system's desktop has its window manager always.
RealDesktopTest::RealDesktopTest(bool) {}
RealDesktopTest::~RealDesktopTest() = default;

void RealDesktopTest::SetUp() {}
void RealDesktopTest::TearDown() {}

bool ShownOnTheDesktop(HWND window) { return IsWindowVisible(window) != FALSE && IsIconic(window) == FALSE; }
