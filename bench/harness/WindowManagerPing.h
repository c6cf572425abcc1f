// The window manager's ping of the program's main window: on an X
// connection of its own, on a thread of its own, the ping sent at a steady
// interval and its answer awaited, as a window manager tells whether a
// window still answers (Xvfb, no window manager running).
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "platform/window_system.h"

class WindowManagerPing {
public:
    // Starts pinging window every intervalMs; does nothing when the display
    // is not an X server (Available() is false then).
    WindowManagerPing(HWND window, int intervalMs);
    ~WindowManagerPing();
    WindowManagerPing(const WindowManagerPing&) = delete;
    WindowManagerPing& operator=(const WindowManagerPing&) = delete;

    bool Available() const { return available_; }
    // Ends the pinging; the answer times in ms, sorted. A ping not answered
    // within a second counts as a second.
    std::vector<double> Stop();

private:
    void Run(unsigned window, int intervalMs);

    bool available_ = false;
    std::atomic<bool> stop_{false};
    std::vector<double> answers_;
    std::thread thread_;
};

// The p-th percentile (0 to 100) of sorted values, 0 when there are none.
double Percentile(const std::vector<double>& sorted, double p);
