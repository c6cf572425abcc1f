// The control that had the keyboard focus when the main window was left gets
// it back when the user returns to the window.
#pragma once

#include "platform/window_system.h"

// On WM_ACTIVATE: keeps the focused control when the window is deactivated.
void KeepFocusOnDeactivation(HWND window, WPARAM wParam);
// On WM_SETFOCUS: hands the focus on to the kept control; false when there
// is none to take it (the window keeps the focus then).
bool GiveFocusBack(HWND window);
