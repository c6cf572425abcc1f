// What a stand-in for the main window does with UM_APPEND_LOG, as the main
// window does: the log append a worker handed over runs here, on the window
// thread.
#pragma once

#include "app/AppContext.h"
#include "app/PrivateMessages.h"

// True when message was UM_APPEND_LOG (and is handled).
inline bool HandAppendLogToApp(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_APPEND_LOG) return false;
    app.AppendLog(reinterpret_cast<const char*>(lParam), static_cast<LogKind>(wParam));
    return true;
}
