// How a tool dialog ends: by its "Schliessen" button (IDOK), or by a close,
// destroy or quit message. The dialog is ended, not destroyed; it lives on
// hidden, as every ended tool dialog does.
#pragma once

#include "platform/window_system.h"

// True for the messages that end a tool dialog.
inline bool EndsToolDialog(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_COMMAND:
        return LOWORD(wParam) == IDOK;
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUIT:
        return true;
    default:
        return false;
    }
}
