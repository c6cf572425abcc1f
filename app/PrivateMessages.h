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
// Hands a log append to the window thread, which owns the log:
// wParam: the LogKind; lParam: the NUL-terminated text, valid during the call.
#define UM_APPEND_LOG 10003
// To the input editor, whose subclass procedure runs them on the window
// thread, each in one step, so that no key typed meanwhile is lost:
// the worker's "Senden" takes the editor's text for sending (wParam and
// lParam 0; returns the serial of the pending text, 0 when none was taken),
#define UM_TAKE_INPUT 10004
// and reports that pending text wParam (its serial) has ended: lParam 1 when
// it went out whole (the text leaves the editor), 0 when the send failed
// (the text stays). Returns 1 when the pending text was found.
#define UM_INPUT_SENT 10005
// To the input editor: it takes the keyboard focus (wParam and lParam 0).
// SetFocus acts only on windows of the calling thread's own input, so the
// worker has the window thread do it.
#define UM_TAKE_FOCUS 10007
// Hands data that went over the connection to the window thread, which
// logs it and counts it in one step: wParam 0; lParam: the TransferPiece,
// valid during the call.
#define UM_APPEND_TRANSFER 10006
