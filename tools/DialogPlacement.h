// Where the tool dialogs open: placed by the desktop rectangle, a little
// above the middle of the screen's height.
#pragma once

#include "platform/window_system.h"

RECT DesktopRectangle();

// Shows a tool dialog at its own size, not above other windows, with its
// left edge at left and its top 80 pixels above the middle of the desktop's
// height.
void ShowToolDialog(HWND dialog, const RECT& desktop, int left);
