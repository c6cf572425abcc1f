#include "bench/harness/Report.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

bool failed = false;
char watchdogMessage[256] = "";

void OnWatchdog(int) {
    const char prefix[] = "FAIL watchdog: still running: ";
    (void)!write(STDOUT_FILENO, prefix, sizeof prefix - 1);
    (void)!write(STDOUT_FILENO, watchdogMessage, std::strlen(watchdogMessage));
    (void)!write(STDOUT_FILENO, "\n", 1);
    _exit(3);
}

}  // namespace

void PrintFigure(const std::string& name, double value, const std::string& unit) {
    std::printf("figure %s %.6g %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

void PrintNote(const std::string& text) {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

void Fail(const std::string& text) {
    failed = true;
    std::printf("FAIL %s\n", text.c_str());
    std::fflush(stdout);
}

bool AnyFailed() { return failed; }

void ArmWatchdog(unsigned seconds, const std::string& what) {
    std::snprintf(watchdogMessage, sizeof watchdogMessage, "%s", what.c_str());
    std::signal(SIGALRM, OnWatchdog);
    alarm(seconds);
}

void DisarmWatchdog() { alarm(0); }

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    path_ = buffer.data();
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}
