/*
 * Answers questions about the test's own process from /proc and POSIX calls, changes the
 * environment that later children inherit, and waits for another process by its id. EndedWithin
 * polls Running, which reads /proc instead of calling waitpid, so the process need not be a child
 * of the caller.
 */
#include "tests/support/OwnProcess.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Running, as far as a waiting test is concerned: an ended process whose
// parent has not collected it yet (a zombie) counts as ended.
bool Running(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The program's name stands in parentheses and may itself contain ')', so the last one counts:
    // in "12 (a) b) S 1" the state S is two characters after it.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return false;
    const char state = line[nameEnd + 2];
    return state != 'Z' && state != 'X';
}

}  // namespace

std::string OwnExecutablePath() {
    char path[PATH_MAX] = {};
    // readlink writes no terminator, so the returned length ends the string.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

int OwnArgumentCount() {
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    const std::string arguments((std::istreambuf_iterator<char>(commandLine)), std::istreambuf_iterator<char>());
    int count = 0;
    // Each argument ends in a zero byte: "a\0b\0" counts 2.
    for (const char c : arguments) count += c == '\0';
    return count;
}

unsigned long OwnProcessId() { return static_cast<unsigned long>(getpid()); }

void SetInheritedVariable(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

std::vector<std::string> TempDirectoryVariables() { return {"TMPDIR"}; }

bool EndedWithin(unsigned long processId, int timeoutMs) {
    const auto process = static_cast<pid_t>(processId);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running(process)) {
        if (std::chrono::steady_clock::now() > deadline) {
            // A process that overstays is killed, so that it does not outlive the test.
            kill(process, SIGKILL);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
