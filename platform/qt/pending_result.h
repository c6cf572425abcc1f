// A result that the window thread hands to a thread waiting for it: a box or
// dialog that another thread asked for is shown on the window thread without
// nesting a loop there, and the asking thread waits here for its outcome.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/qt/thread_handoff.h"

template <typename Result>
class PendingResult {
public:
    void Set(Result value) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (result_) return;
            result_ = std::move(value);
        }
        changed_.notify_all();
    }

    // The result; empty when the window thread ended without giving one.
    std::optional<Result> Wait() {
        std::unique_lock<std::mutex> guard(lock_);
        while (!result_) {
            if (changed_.wait_for(guard, std::chrono::milliseconds(100), [this] { return result_.has_value(); })) {
                break;
            }
            // Should the end of the window thread not reach what is shown,
            // the caller still returns.
            if (WindowThreadEnded()) return std::nullopt;
        }
        return result_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<Result> result_;
};
