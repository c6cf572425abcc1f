#include "tests/support/ReturnDeadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

ReturnDeadline::ReturnDeadline(std::string what, std::function<void()> release, int timeoutMs)
    : watchdog_([this, what = std::move(what), release = std::move(release), timeoutMs] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (returned_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; })) return;
          lock.unlock();
          ADD_FAILURE() << what << " did not come back to the window thread within " << timeoutMs << " ms";
          if (release) release();
      }) {}

ReturnDeadline::~ReturnDeadline() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    returned_.notify_all();
    watchdog_.join();
}
