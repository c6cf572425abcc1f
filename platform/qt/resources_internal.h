// The resource part of the Qt window-system layer: the module's resource
// table, and dialogs, menu bars and icons built from templates. The public
// calls (CreateDialogParamA, DialogBoxParamA, LoadMenuBar, LoadIconA) look a
// template up and use these; the layer's tests give templates of their own.
#pragma once

#include "platform/window_system.h"

class QMenuBar;

// The data of the module's resource of this type and integer id (given as
// MAKEINTRESOURCEA), null when the instance or the module has none.
const void* FindModuleResource(HINSTANCE instance, LPCSTR type, LPCSTR name);

// A modeless dialog: created, WM_INITDIALOG sent with param; null on failure.
HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM param);
// A modal dialog: runs until EndDialog and returns its value, -1 on failure.
INT_PTR DialogBoxFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM param);

// A menu bar whose items send WM_COMMAND with their id to window.
QMenuBar* MenuBarFromTemplate(HWND window, const MenuTemplate& menu);

// An icon handle for the images of an icon group; lives until the process ends.
HICON IconFromTemplate(const IconGroupTemplate& group);
