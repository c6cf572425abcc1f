// What the running process is, as the system itself tells it, for a test
// that has its own executable started once more and checks how.
#pragma once

#include <string>
#include <vector>

// The full path of the running executable.
std::string OwnExecutablePath();
// How many arguments the process was started with, its program name included.
int OwnArgumentCount();
unsigned long OwnProcessId();

// Sets name in the environment that programs started from now on inherit;
// a null value removes it.
void SetInheritedVariable(const char* name, const char* value);

// The environment variables that name the temporary directory.
std::vector<std::string> TempDirectoryVariables();

// While it lives, programs started from here (an EXPECT_EXIT child too) keep
// their temporary files and directories below `directory`, and so go with
// it; afterwards the previous setting is back.
class TempDirectoryForStarted {
public:
    explicit TempDirectoryForStarted(const std::string& directory);
    ~TempDirectoryForStarted();
    TempDirectoryForStarted(const TempDirectoryForStarted&) = delete;
    TempDirectoryForStarted& operator=(const TempDirectoryForStarted&) = delete;

private:
    struct Previous {
        std::string name;
        bool set = false;
        std::string value;
    };
    std::vector<Previous> previous_;
};

// Waits up to timeoutMs for the process with the id to end; when it has not,
// ends it and returns false.
bool EndedWithin(unsigned long processId, int timeoutMs);
