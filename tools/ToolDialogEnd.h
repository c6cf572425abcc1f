// How a tool dialog ends: by its "Schliessen" button (IDOK), or by a close,
// destroy or quit message. The dialog is ended, not destroyed; it lives on
// hidden, as every ended tool dialog does.
#pragma once

#include "platform/window_system.h"

// Ends dialog when message is one that ends a tool dialog; true when it did
// (the procedure then returns 0).
inline bool EndToolDialogOn(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) != IDOK) return false;
            break;
        case WM_DESTROY:
        case WM_CLOSE:
        case WM_QUIT: break;
        default: return false;
    }
    EndDialog(dialog, 0);
    return true;
}
