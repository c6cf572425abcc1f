// The program's entry function.
#include "app/AppContext.h"
#include "ui/StartUp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    OpenMainWindow(instance);
    RunMessageLoop();
    // Whatever the worker is doing (a blocking connect, a message box, a
    // file send), it ends here, so the application object is never
    // destroyed under a running Tick.
    app.StopWorker();
    UnregisterClassA(mainWindowClass, instance);
    return 1;
}
