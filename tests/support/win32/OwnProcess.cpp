#include "tests/support/OwnProcess.h"

#include <cstdlib>

#include "platform/kernel.h"

std::string OwnExecutablePath() {
    char path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

// The start-up code's split of the command line the process was given.
int OwnArgumentCount() { return __argc; }

unsigned long OwnProcessId() { return GetCurrentProcessId(); }

void SetInheritedVariable(const char* name, const char* value) {
    // The process's own environment block, which a started program gets; the
    // C library's copy (getenv) is kept in step.
    SetEnvironmentVariableA(name, value);
    _putenv_s(name, value != nullptr ? value : "");
}

// GetTempPath takes TMP, then TEMP.
std::vector<std::string> TempDirectoryVariables() { return {"TMP", "TEMP"}; }

bool EndedWithin(unsigned long processId, int timeoutMs) {
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
    // Gone already: its id no longer names a process.
    if (process == nullptr) return true;
    const bool ended = WaitForSingleObject(process, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process, 1);
    CloseHandle(process);
    return ended;
}
