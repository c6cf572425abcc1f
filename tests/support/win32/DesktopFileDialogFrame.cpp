// Where the open-file dialog shows on Windows: GetOpenFileNameA's dialog
// (class "#32770" with a file name field, the combo box cmb13 or the edit
// edt1 of the older look).
#include "tests/support/Desktop.h"

#include <dlgs.h>

#include <cstring>

namespace {

BOOL CALLBACK FindFileDialog(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        GetClassNameA(window, className, sizeof className) > 0 && std::strcmp(className, "#32770") == 0 &&
        (GetDlgItem(window, cmb13) != nullptr || GetDlgItem(window, edt1) != nullptr) &&
        GetDlgItem(window, IDOK) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool FileDialogFrame(RECT* frame) {
    HWND dialog = nullptr;
    EnumWindows(FindFileDialog, reinterpret_cast<LPARAM>(&dialog));
    return dialog != nullptr && GetWindowRect(dialog, frame) != FALSE;
}
