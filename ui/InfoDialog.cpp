// The modal "Info" box (dialog 103).
#include "app/AppContext.h"

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_CLOSE:
        case WM_DESTROY:
        case WM_QUIT: EndDialog(dialog, 0); break;
        case WM_COMMAND:
            // OK and Return (the default button) close it; Escape arrives as
            // IDCANCEL and leaves it open.
            if (LOWORD(wParam) == IDOK) EndDialog(dialog, 0);
            break;
        default: break;
    }
    // The dialog manager does the rest, the focus included.
    return FALSE;
}
