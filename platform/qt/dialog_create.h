// Creating dialogs from their templates (dialog_create.cpp).
#pragma once

#include "platform/qt/resource_templates.h"
#include "platform/window_system.h"

// A modeless dialog: created, WM_INITDIALOG sent with param; null on failure.
HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM param);

// Creates a dialog from its template on the window thread: the window, its
// controls in the dialog font, then WM_INITDIALOG with param (focus to the
// first tab stop when the procedure returns TRUE). Null on failure.
HWND CreateDialogWindow(const DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM param, bool modal);
