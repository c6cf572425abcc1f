// Steps that run on the window thread while a test is inside a call that
// runs a nested loop there (a modal dialog, a message box, the open-file
// dialog): a timer runs the step until it reports that it is done.
#pragma once

#include <functional>

// Runs step every intervalMs on the window thread until it returns true.
void RepeatOnWindowThread(std::function<bool()> step, int intervalMs = 5);
