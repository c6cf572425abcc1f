// The modeless dialog "Datei senden": picks a path and hands it to the main
// window; the sending itself belongs to the worker.
#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "res/resource.h"
#include "tools/DialogFieldHandOver.h"
#include "tools/DialogPlacement.h"
#include "tools/ToolDialogEnd.h"

namespace {

void ChooseFile(HWND dialog) {
    char path[kPathLength] = {};
    OPENFILENAMEA request{};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = dialog;
    request.lpstrFilter = "Alle Dateien\0*.*\0\0";
    request.nFilterIndex = 1;
    request.lpstrFile = path;
    request.nMaxFile = static_cast<DWORD>(kPathLength);
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_SHOWHELP;
    request.lpstrDefExt = "";
    if (GetOpenFileNameA(&request) == TRUE) SetDlgItemTextA(dialog, IDC_FILE_PATH, path);
}

}  // namespace

INT_PTR CALLBACK SendFileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (EndToolDialogOn(dialog, message, wParam)) return 0;
    switch (message) {
        case WM_INITDIALOG:
            // At the left edge of the screen.
            ShowToolDialog(dialog, DesktopRectangle(), 0);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_BROWSE: ChooseFile(dialog); break;
                case IDC_SEND_FILE:
                    // The path is not checked here: the worker reports what it
                    // cannot read.
                    HandFieldToOwner<static_cast<int>(kPathLength)>(dialog, IDC_FILE_PATH, UM_SEND_FILE, 0);
                    break;
                default: break;
            }
            return 0;
        default: return 0;
    }
}
