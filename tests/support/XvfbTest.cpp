#include "tests/support/XvfbTest.h"

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {

constexpr char kChildMarker[] = "KESTRUNE_TEST_XVFB_DISPLAY";

}  // namespace

void XvfbTest::SetUp() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv(kChildMarker) != nullptr) {
        // The child: its Qt application is on the display already.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        return;
    }
    if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (script/bootstrap installs it)";
    server_ = std::make_unique<XvfbServer>();
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    // Read by the child's start (its Qt application) and its fixture.
    setenv("DISPLAY", server_->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv(kChildMarker, server_->display().c_str(), 1);
}

void XvfbTest::TearDown() {
    if (server_ == nullptr) return;
    unsetenv(kChildMarker);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    server_.reset();
}

void ExitAfter(int ms, std::string reason) {
    std::thread([ms, reason] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::fflush(stderr);
        _exit(4);
    }).detach();
}
