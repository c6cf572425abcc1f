// The open-file dialog on Windows: GetOpenFileNameA's dialog (class
// "#32770"), its file name field (the combo box cmb13, or the edit edt1 of
// the older look) and its "Öffnen" and "Abbrechen" buttons, IDOK and IDCANCEL.
#include "tests/support/Desktop.h"

#include <dlgs.h>

#include <cstring>

namespace {

HWND NameField(HWND dialog) {
    if (HWND combo = GetDlgItem(dialog, cmb13)) return combo;
    return GetDlgItem(dialog, edt1);
}

BOOL CALLBACK FindFileDialog(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        GetClassNameA(window, className, sizeof className) > 0 && std::strcmp(className, "#32770") == 0 &&
        NameField(window) != nullptr && GetDlgItem(window, IDOK) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND OpenFileDialog() {
    HWND dialog = nullptr;
    EnumWindows(FindFileDialog, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

}  // namespace

bool FileDialogOpen() { return OpenFileDialog() != nullptr; }

bool TypeIntoFileDialogAndOpen(const std::string& path) {
    HWND dialog = OpenFileDialog();
    if (dialog == nullptr) return false;
    HWND field = NameField(dialog);
    SetFocus(field);
    SetWindowTextA(field, path.c_str());
    ClickDialogButton(dialog, IDOK);
    return true;
}

bool CancelFileDialog() {
    HWND dialog = OpenFileDialog();
    if (dialog == nullptr) return false;
    ClickDialogButton(dialog, IDCANCEL);
    return true;
}
