// What a window manager sends a program's top-level window, sent on an X
// connection of the test's own (Xvfb, no window manager running).
#pragma once

#include <QRect>
#include <string>

#include "platform/window_system.h"

// The close request: WM_PROTOCOLS with WM_DELETE_WINDOW, as from a close box.
bool RequestClose(HWND window, std::string* error);
// One move-and-resize of the X window to geometry (root coordinates, the
// window without frame), as a window manager's edge drag ends in.
bool RequestMoveResize(HWND window, const QRect& geometry, std::string* error);
// The X window's geometry as the X server has it now.
bool XGeometryOf(HWND window, QRect* geometry, std::string* error);
