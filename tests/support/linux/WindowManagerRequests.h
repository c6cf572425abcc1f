// The window manager's requests as the X server sees them, for tests that
// work with the X window itself; the requests themselves are Desktop.h's.
#pragma once

#include <QRect>
#include <string>

#include "tests/support/Desktop.h"

// One move-and-resize of the X window to geometry (root coordinates, the
// window without frame), as a window manager's edge drag ends in.
bool RequestMoveResize(HWND window, const QRect& geometry, std::string* error);
// The X window's geometry as the X server has it now.
bool XGeometryOf(HWND window, QRect* geometry, std::string* error);
