// Steps that run on the window thread while a test is inside a call that
// runs a nested loop there (a modal dialog, a message box, the open-file
// dialog): a timer runs the step until it reports that it is done.
#pragma once

#include <functional>

#include "tests/support/Deadlines.h"

// Runs step every intervalMs on the window thread until it returns true.
// Bounded: see RepeatOnWindowThreadFor, with kWindowStepDeadlineMs.
void RepeatOnWindowThread(std::function<bool()> step, int intervalMs = 5);
// As RepeatOnWindowThread, but when step is not done within timeoutMs the
// test fails saying so and the open dialogs are closed as if cancelled, so
// that the call the test is inside returns. A step left over when its test
// has ended stops without running.
void RepeatOnWindowThreadFor(int timeoutMs, std::function<bool()> step, int intervalMs = 5);
