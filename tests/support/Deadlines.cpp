#include "tests/support/Deadlines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

namespace {

std::string CurrentTestName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return "(outside a test)";
    return std::string(test->test_suite_name()) + "." + test->name();
}

[[noreturn]] void EndProcess(const std::string& message) {
    // Both streams: ctest shows either, depending on how it was run.
    std::fprintf(stdout, "\n%s\n", message.c_str());
    std::fprintf(stderr, "\n%s\n", message.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

// The test now running and when it has to be over; shared with the watchdog
// thread. Never freed: the watchdog may still wait on it while the process
// exits.
struct Watch {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::string test;
};

class DeadlineListener : public testing::EmptyTestEventListener {
public:
    DeadlineListener(Watch* watch, int limitS) : watch_(watch), limitS_(limitS) {}

    void OnTestStart(const testing::TestInfo& test) override {
        std::lock_guard<std::mutex> hold(watch_->lock);
        watch_->test = std::string(test.test_suite_name()) + "." + test.name();
        watch_->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitS_);
        watch_->changed.notify_all();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        std::lock_guard<std::mutex> hold(watch_->lock);
        watch_->deadline.reset();
        watch_->changed.notify_all();
    }

private:
    Watch* watch_;
    int limitS_;
};

void WatchForEver(Watch* watch, int limitS) {
    std::unique_lock<std::mutex> hold(watch->lock);
    for (;;) {
        if (!watch->deadline) {
            watch->changed.wait(hold);
        } else if (watch->changed.wait_until(hold, *watch->deadline) == std::cv_status::timeout && watch->deadline &&
                   std::chrono::steady_clock::now() >= *watch->deadline) {
            EndProcess("FAILED: " + watch->test + " ran longer than " + std::to_string(limitS) +
                       " s: a wait in it has no end; the watchdog ended the test");
        }
    }
}

}  // namespace

void EndHungTest(const std::string& what) {
    EndProcess("FAILED: " + CurrentTestName() + ": " + what + "; the test is ended here");
}

void WatchTestDeadlines() {
    int limitS = kTestDeadlineS;
    if (const char* text = std::getenv("KESTRUNE_TEST_DEADLINE_S"); text != nullptr && std::atoi(text) > 0) {
        limitS = std::atoi(text);
    }
    auto* watch = new Watch;
    testing::UnitTest::GetInstance()->listeners().Append(new DeadlineListener(watch, limitS));
    std::thread([watch, limitS] { WatchForEver(watch, limitS); }).detach();
}
