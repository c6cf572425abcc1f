// Every wait of a test ends: after its deadline the test fails with a
// message saying what did not come. These are the last resorts behind the
// waits' own time-outs.
#pragma once

#include <string>

// How long a step on the window thread (answering a dialog from inside its
// loop) may take before the test fails and the open dialogs are closed.
constexpr int kWindowStepDeadlineMs = 20000;
// How long a thread of the test (a worker call, the worker loop) may take to
// end once it was asked to.
constexpr int kThreadEndDeadlineMs = 30000;
// How long one test may run before the watchdog ends its process; below the
// test runner's own time-out, so that the message names the test.
constexpr int kTestDeadlineS = 100;

// Closes what runs a nested loop on the window thread: file dialogs, message
// boxes and the program's dialogs, each as if cancelled. Window thread.
void CloseOpenDialogs();

// For a thread that cannot be joined because it hangs: reports the test as
// failed with what did not end, and ends the process (exit code 1) rather
// than waiting for ever or leaving the thread on freed memory.
[[noreturn]] void EndHungTest(const std::string& what);

// Starts the watchdog that ends a test's process with a message once the test
// has run longer than kTestDeadlineS (KESTRUNE_TEST_DEADLINE_S overrides it).
void WatchTestDeadlines();
