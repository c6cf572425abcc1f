// The program run whole in a child process of the test (EXPECT_EXIT), from
// its WinMain to the end of the process, as its main runs it.
#pragma once

#include <string>

// Ends the process with a message (exit code 4) when it is still running
// after ms: a child that hangs fails instead of holding its test up.
void ExitAfter(int ms, std::string reason);

// What the program's main does once WinMain has returned result: the window
// system is let go and the process ends through exit, so the end-of-program
// handlers (the application object's destructor) run as they do for the
// program.
[[noreturn]] void EndAsTheProgramEnds(int result);
