#include "bench/harness/HarnessRun.h"

#include <cstdlib>

HarnessRun::OffscreenByDefault::OffscreenByDefault() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

HarnessRun::HarnessRun(int& argc, char** argv, unsigned watchdogSeconds, const std::string& what)
    : application_(argc, argv) {
    ArmWatchdog(watchdogSeconds, what);
}
