// The process entry: Qt's application object, then the program's WinMain.
#include <QApplication>

#include "platform/entry/graphical_session.h"
#include "platform/window_system.h"
#include "platform/posix/kernel_internal.h"
#include "platform/qt/thread_handoff.h"

int main(int argc, char** argv) {
    if (!GraphicalSessionChosen(argc, argv)) {
        ReportNoGraphicalSession();
        return kNoGraphicalSessionExitCode;
    }
    int result = 0;
    {
        QApplication application(argc, argv);
        char commandLine[] = "";
        result = WinMain(ModuleInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
        EndWindowThread();
    }
    return result;
}
