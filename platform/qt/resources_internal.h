// The resource part of the Qt window-system layer: the module's resources,
// read from the compiled resource file that the program links in, and
// dialogs, menu bars and icons built from their templates. The public calls
// (CreateDialogParamA, DialogBoxParamA, LoadMenuBar, LoadIconA) look a
// template up and use these; the layer's tests give templates of their own.
#pragma once

#include <cstddef>

#include "platform/qt/resource_templates.h"
#include "platform/window_system.h"

class QMenuBar;

// The program's compiled resource file (res/Kestrune2.rc through the
// resource compiler), linked into the program by res/.
extern const unsigned char moduleResourceFile[];
extern const std::size_t moduleResourceFileSize;

// The template of the module's resource of this type and integer id (given
// as MAKEINTRESOURCEA): a DialogTemplate, MenuTemplate or IconGroupTemplate;
// null when the instance or the module has none.
const void* FindModuleResource(HINSTANCE instance, LPCSTR type, LPCSTR name);

// A modeless dialog: created, WM_INITDIALOG sent with param; null on failure.
HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM param);
// A modal dialog: runs until EndDialog and returns its value, -1 on failure.
INT_PTR DialogBoxFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM param);

// A menu bar whose items send WM_COMMAND with their id to window.
QMenuBar* MenuBarFromTemplate(HWND window, const MenuTemplate& menu);

// An icon handle for the images of an icon group; lives until the process ends.
HICON IconFromTemplate(const IconGroupTemplate& group);
