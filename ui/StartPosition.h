// Where the main window opens: centred for its 600 x 400 size on the desktop.
#pragma once

#include "platform/window_system.h"

// Half the desktop's right and bottom coordinates minus half the window's
// size, worked out in floating point and truncated toward zero, so a desktop
// narrower than the window still opens it at 0 rather than at -1.
POINT StartPosition(const RECT& desktop);
