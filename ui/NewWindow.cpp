#include "ui/NewWindow.h"

#include "platform/window_system.h"

void StartFurtherInstance() {
    // The full path of this very executable: a bare program name would fail
    // whenever the program was started from another folder, and would run
    // whatever file of that name lies in the current directory.
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A cut path would name some other file.
    if (length == 0 || length >= sizeof path) return;
    ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
}
