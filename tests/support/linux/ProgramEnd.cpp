/*
 * Ends the window thread before deleting the application, then exits the process.
 */
#include <QApplication>
#include <cstdlib>

#include "platform/qt/thread_handoff.h"
#include "tests/support/ProgramProcess.h"

void EndAsTheProgramEnds(int result) {
    EndWindowThread();
    delete qApp;
    std::exit(result);
}
