// Modal dialogs and their loops (dialog_box.cpp).
#pragma once

#include "platform/qt/resource_templates.h"
#include "platform/window_system.h"

// A modal dialog: runs until EndDialog and returns its value, -1 on failure.
INT_PTR DialogBoxFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM param);

// The modal dialog whose loop runs innermost, null when none runs.
HWND ActiveModalDialog();
