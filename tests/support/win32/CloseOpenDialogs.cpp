// Closing the modal loops of the window thread on Windows, for the deadlines
// of tests/support/Deadlines.h: every dialog of this thread (message boxes,
// the open-file dialog, the program's dialogs) ends as if cancelled.
#include <cstring>
#include <vector>

#include "tests/support/Deadlines.h"
#include "platform/window_system.h"

namespace {

BOOL CALLBACK Collect(HWND window, LPARAM found) {
    char className[16] = {};
    if (IsWindowVisible(window) && GetClassNameA(window, className, sizeof className) > 0 &&
        std::strcmp(className, "#32770") == 0) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    }
    return TRUE;
}

}  // namespace

void CloseOpenDialogs() {
    std::vector<HWND> dialogs;
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&dialogs));
    for (HWND dialog : dialogs) {
        if (IsWindow(dialog)) EndDialog(dialog, IDCANCEL);
    }
}
