// Where the open-file dialog shows on Windows: GetOpenFileNameA's dialog
// (class "#32770" with a file name field, the combo box cmb13 or the edit
// edt1 of the older look).
#include "tests/support/Desktop.h"
#include "tests/support/win32/SystemDialogs.h"

bool FileDialogFrame(RECT* frame) {
    HWND dialog = OpenFileDialogWindow();
    return dialog != nullptr && GetWindowRect(dialog, frame) != FALSE;
}
