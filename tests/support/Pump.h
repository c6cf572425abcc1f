// Runs the window thread's message handling until a condition holds.
#pragma once

#include <functional>

// Handles window-system events and calls handed over by other threads until
// done() is true or timeoutMs has passed; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Handles what is pending for about ms milliseconds.
void PumpFor(int ms);
// For threads other than the window thread: waits, serving nothing, until
// done() is true or timeoutMs has passed; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
