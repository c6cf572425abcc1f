/*
 * Gives each test an X server of its own and checks windows against it. The parent's SetUp starts
 * the server, and openbox where asked, and exports the display; the child of a death test starts
 * the program anew, finds the marker and only checks that its Qt runs on xcb. TearDown takes the
 * marker back and stops the server.
 */
#include "tests/support/RealDesktopTest.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "platform/qt/window_table.h"
#include "tests/support/linux/WindowManagerRequests.h"
#include "tests/support/linux/XvfbServer.h"

namespace {

constexpr char kChildMarker[] = "KESTRUNE_TEST_XVFB_DISPLAY";

}  // namespace

RealDesktopTest::RealDesktopTest() = default;
RealDesktopTest::RealDesktopTest(bool withWindowManager) : withWindowManager_(withWindowManager) {}
RealDesktopTest::~RealDesktopTest() = default;

void RealDesktopTest::SetUp() {
    // This style runs the executable again for the child instead of only forking, so the child
    // creates its own Qt application from the variables set below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv(kChildMarker) != nullptr) {
        // The child: its Qt application is on the display already.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        return;
    }
    // A missing one fails: a skip would read as a pass, and these cases are
    // the users' desktop.
    ASSERT_TRUE(XvfbInstalled()) << "Xvfb is not installed (script/bootstrap test installs it)";
    if (withWindowManager_) {
        ASSERT_TRUE(OpenboxInstalled()) << "openbox is not installed (script/bootstrap test installs it)";
    }
    server_ = std::make_unique<XvfbServer>();
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    if (withWindowManager_) {
        ASSERT_TRUE(server_->StartWindowManager(&error)) << error;
    }
    // Read by the child's start (its Qt application) and its fixture.
    setenv("DISPLAY", server_->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv(kChildMarker, server_->display().c_str(), 1);
}

void RealDesktopTest::TearDown() {
    // Null in the child, which started no server, and when SetUp failed before creating one.
    if (server_ == nullptr) return;
    // Left set, it would make the next test's SetUp take itself for a child and start no server.
    unsetenv(kChildMarker);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    server_.reset();
}

bool ShownOnTheDesktop(HWND window) {
    QWidget* widget = WidgetOf(window);
    return widget != nullptr && widget->windowHandle() != nullptr && widget->windowHandle()->isExposed();
}

// Fills *detail either way, so that a failed expectation can print it. Both rectangles leave out
// the window frame, and they must match exactly.
bool XServerAgrees(HWND window, std::string* detail) {
    QWidget* widget = WidgetOf(window);
    QRect x;
    std::string error;
    if (widget == nullptr || !XGeometryOf(window, &x, &error)) {
        *detail = "the X window's geometry is unknown: " + error;
        return false;
    }
    *detail = "X window at " + std::to_string(x.x()) + ", " + std::to_string(x.y()) + " " + std::to_string(x.width()) +
              " x " + std::to_string(x.height());
    return x == widget->geometry();
}
