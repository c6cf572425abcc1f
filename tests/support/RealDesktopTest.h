// Test cases that run the program on the system's real desktop, for what
// arrives there from outside the program: the close request and the
// move-and-resize of a window manager or of the system. On Linux that is Qt's
// X11 platform on an Xvfb of the fixture's own (the test's child process,
// EXPECT_EXIT, opens that display and runs the fixture too, finding the
// display already there); on Windows it is the system's own desktop.
// WindowManagerDesktopTest adds the desktop's window manager: on Linux a real
// one from the distribution (openbox), which frames, places and sizes the
// windows as on a user's desktop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window_system.h"

class XvfbServer;

class RealDesktopTest : public testing::Test {
public:
    RealDesktopTest();
    ~RealDesktopTest() override;

protected:
    explicit RealDesktopTest(bool withWindowManager);
    void SetUp() override;
    void TearDown() override;

private:
    bool withWindowManager_ = false;
    std::unique_ptr<XvfbServer> server_;
};

class WindowManagerDesktopTest : public RealDesktopTest {
public:
    WindowManagerDesktopTest() : RealDesktopTest(true) {}
};

// Whether the top-level window is on the screen, where outside requests
// reach it (on X11: mapped and exposed, not only shown by the program).
bool ShownOnTheDesktop(HWND window);

#ifndef _WIN32
// X11 only: whether the X server has the X window where Qt has the window
// (without frame); *detail says where the X server has it. On Windows the
// system's rectangle is the one GetWindowRect gives: nothing to compare.
bool XServerAgrees(HWND window, std::string* detail);
#endif
