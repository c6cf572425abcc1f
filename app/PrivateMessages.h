// Private window messages of the main window and the tool dialogs.
#pragma once

#include "platform/window_system.h"

// wParam: NUL-terminated path, valid during the call; lParam: 0.
#define UM_SEND_FILE 10000
// wParam and lParam: 0.
#define UM_LOOKUP_START 10001
// wParam: NUL-terminated text or null; lParam: the lookup dialog (to the main
// window), or 0 (from the worker to the dialog).
#define UM_LOOKUP_TEXT 10002
// Hands a worker's log append to the window thread, which owns the log:
// wParam: the LogKind; lParam: the NUL-terminated text, valid during the call.
#define UM_APPEND_LOG 10003
