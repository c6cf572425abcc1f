// What the running process is, as the system itself tells it, for a test
// that has its own executable started once more and checks how.
#pragma once

#include <string>

// The full path of the running executable.
std::string OwnExecutablePath();
// How many arguments the process was started with, its program name included.
int OwnArgumentCount();
unsigned long OwnProcessId();

// Sets name in the environment that programs started from now on inherit;
// a null value removes it.
void SetInheritedVariable(const char* name, const char* value);

// Waits up to timeoutMs for the process with the id to end; when it has not,
// ends it and returns false.
bool EndedWithin(unsigned long processId, int timeoutMs);
