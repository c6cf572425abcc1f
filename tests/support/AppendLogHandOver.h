// What a stand-in for the main window does with UM_APPEND_LOG and
// UM_APPEND_TRANSFER, as the main window does: the log append handed over
// runs here, on the window thread.
#pragma once

#include "app/AppContext.h"
#include "app/PrivateMessages.h"

// True when message was one of the two (and is handled).
inline bool HandAppendLogToApp(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_APPEND_LOG) {
        app.WriteLogPiece(reinterpret_cast<const char*>(lParam), static_cast<LogKind>(wParam));
        return true;
    }
    if (message == UM_APPEND_TRANSFER) {
        app.WriteTransfer(*reinterpret_cast<const TransferPiece*>(lParam));
        return true;
    }
    return false;
}

// The procedure of a stand-in that does nothing else: the two messages as
// above, every other one as the default procedure does.
inline LRESULT CALLBACK StandInMainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandAppendLogToApp(message, wParam, lParam)) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}
