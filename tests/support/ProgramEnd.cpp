#include <QApplication>
#include <cstdlib>

#include "platform/qt/window_internal.h"
#include "tests/support/ProgramProcess.h"

void EndAsTheProgramEnds(int result) {
    EndWindowThread();
    delete qApp;
    std::exit(result);
}
