// What the tests that start processes of their own share: the environment
// to start them with, and the wait for their end with a deadline.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The test process's environment, one "NAME=value" text each.
std::vector<std::string> OwnEnvironment();

// Waits at most timeoutMs for the child to end: its wait status, or -1 when
// it had not ended by then (it is then killed and reaped, so nothing is left).
int WaitStatusWithin(pid_t child, int timeoutMs);
