// Test cases that run the program on Qt's real X11 platform: the fixture
// starts an Xvfb of the test's own, and each case runs its program in a
// child process (EXPECT_EXIT) whose Qt application opens that display. The
// child runs the fixture too, and finds the display already there.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/XvfbServer.h"

class XvfbTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<XvfbServer> server_;
};

// Ends the process with a message when it is still running after ms: a child
// that hangs fails instead of holding its test up.
void ExitAfter(int ms, std::string reason);
