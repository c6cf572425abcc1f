// Menu bars built from menu templates (menu_bar.cpp).
#pragma once

#include "platform/qt/resource_templates.h"
#include "platform/window_system.h"

class QMenuBar;

// The menu bar built from a menu resource, whose items send WM_COMMAND with their id to window; null when
// the module has no such menu.
QMenuBar* LoadMenuBar(HWND window, HINSTANCE instance, LPCSTR menuName);

// A menu bar whose items send WM_COMMAND with their id to window.
QMenuBar* MenuBarFromTemplate(HWND window, const MenuTemplate& menu);
