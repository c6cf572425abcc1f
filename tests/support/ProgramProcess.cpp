#include "tests/support/ProgramProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

void ExitAfter(int ms, std::string reason) {
    std::thread([ms, reason] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::fflush(stderr);
        std::_Exit(4);
    }).detach();
}
