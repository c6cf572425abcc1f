// On Windows the system's close command goes nowhere while the window is
// disabled; WM_CLOSE, as another program or the task manager's "End task"
// posts it, reaches the window's procedure all the same.
#include "tests/support/Desktop.h"

bool RequestCloseFromOutside(HWND window, std::string* error) {
    if (!IsWindow(window)) {
        *error = "the handle names no window";
        return false;
    }
    if (!PostMessageA(window, WM_CLOSE, 0, 0)) {
        *error = "the close could not be posted";
        return false;
    }
    return true;
}
