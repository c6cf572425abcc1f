// What every figure and stress program that opens windows starts with:
// Qt's application object on the main thread, the window thread (offscreen
// unless QT_QPA_PLATFORM names another platform), a watchdog over the whole
// run and a scratch directory as the current one, removed at the end.
#pragma once

#include <QApplication>
#include <string>

#include "bench/harness/Report.h"

class HarnessRun {
public:
    HarnessRun(int& argc, char** argv, unsigned watchdogSeconds, const std::string& what);
    HarnessRun(const HarnessRun&) = delete;
    HarnessRun& operator=(const HarnessRun&) = delete;

    const std::string& directory() const { return directory_.path(); }

private:
    // Sets the platform default before the application object reads it.
    struct OffscreenByDefault {
        OffscreenByDefault();
    };

    OffscreenByDefault offscreen_;
    QApplication application_;
    ScratchDirectory directory_;
};
