// The program's entry function.
#include "app/AppContext.h"
#include "ui/StartUp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    OpenMainWindow(app, instance);
    RunMessageLoop();
    // The worker is not waited for here: it may itself be waiting for this
    // thread (a message box, a call into a control), which no longer serves
    // it. The application object's Shutdown stops it first thing, once the
    // window system has stopped serving and released such waits, so the
    // object is never destroyed under a running Tick.
    UnregisterClassA(kMainWindowClass, instance);
    return 1;
}
