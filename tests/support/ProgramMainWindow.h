// The program's real main window for tests of what hangs off it, with the
// worker stopped: the test runs the worker's ticks itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "log/LogSpanList.h"
#include "platform/window_system.h"
#include "tests/support/Desktop.h"

class AppContext;

// Opens the main window as WinMain does, then stops the worker it started.
void OpenProgramMainWindow();
// One Tick, run as the worker runs it; false when it did not end in time.
bool TickAsWorker(int timeoutMs = 10000);
// Connects as a client to 127.0.0.1 at port as the user does: the server and
// port fields typed, the connect button pressed, then one tick. Fails, saying
// which, when the tick did not end or the connection is not up after it.
testing::AssertionResult ConnectThroughButton(std::uint16_t port);
// The log's text and its spans.
std::string LogText();
std::vector<LogSpan> LogSpans();
// One of the main window's controls, by the name a table of cases gives it.
struct ProgramControl {
    const char* name;
    HWND AppContext::*control;
};
// That name, for the cases of a parameterized test.
inline std::string ProgramControlName(const testing::TestParamInfo<ProgramControl>& info) { return info.param.name; }
inline void PrintTo(const ProgramControl& control, std::ostream* out) { *out << control.name; }
