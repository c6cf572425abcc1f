// A deadline for a call on the window thread that must come back (a click
// handler, a key that sends): if it has not returned in time, the test fails
// with a message and release runs on a thread of its own to let the call
// come back (closing a socket, say), so that the test ends instead of
// hanging.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class ReturnDeadline {
public:
    ReturnDeadline(std::string what, std::function<void()> release, int timeoutMs = 5000);
    // The call has returned.
    ~ReturnDeadline();
    ReturnDeadline(const ReturnDeadline&) = delete;
    ReturnDeadline& operator=(const ReturnDeadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable returned_;
    bool done_ = false;
    std::thread watchdog_;
};
