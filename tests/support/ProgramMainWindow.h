// The program's real main window for tests of what hangs off it, with the
// worker stopped: the test runs the worker's ticks itself.
#pragma once

#include <string>
#include <vector>

#include "log/LogSpanList.h"
#include "platform/window_system.h"

// Opens the main window as WinMain does, then stops the worker it started.
void OpenProgramMainWindow();
// One Tick, run as the worker runs it; false when it did not end in time.
bool TickAsWorker(int timeoutMs = 10000);
// The log's text and its spans.
std::string LogText();
std::vector<LogSpan> LogSpans();
// The text of a window.
std::string WindowText(HWND window);
