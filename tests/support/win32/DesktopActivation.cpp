// Activation on Windows: the foreground window, which the system activates
// with WM_ACTIVATE and the focus messages as when the user switches to it.
#include "tests/support/Desktop.h"

bool ActivateWindow(HWND window) {
    SetForegroundWindow(window);
    SetActiveWindow(window);
    return PumpUntil([window] { return GetActiveWindow() == window; }, 5000);
}
