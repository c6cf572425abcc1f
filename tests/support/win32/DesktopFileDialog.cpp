// The open-file dialog on Windows: GetOpenFileNameA's dialog (class
// "#32770"), its file name field (the combo box cmb13, or the edit edt1 of
// the older look) and its "Öffnen" and "Abbrechen" buttons, IDOK and IDCANCEL.
#include "tests/support/Desktop.h"
#include "tests/support/win32/SystemDialogs.h"

bool FileDialogOpen() { return OpenFileDialogWindow() != nullptr; }

bool TypeIntoFileDialogAndOpen(const std::string& path) {
    HWND dialog = OpenFileDialogWindow();
    if (dialog == nullptr) return false;
    HWND field = FileNameField(dialog);
    SetFocus(field);
    SetWindowTextA(field, path.c_str());
    ClickDialogButton(dialog, IDOK);
    return true;
}

bool CancelFileDialog() {
    HWND dialog = OpenFileDialogWindow();
    if (dialog == nullptr) return false;
    ClickDialogButton(dialog, IDCANCEL);
    return true;
}
