// Geometry bookkeeping of top-level windows, and the geometry calls of the
// platform (geometry.cpp).
#pragma once

#include <QRect>

#include "platform/window_system.h"

struct WindowObject;
void ApplyOuterRect(WindowObject& window, const RECT& outer);
// geometry: the window's rectangle as the change reports it; fromWindowSystem
// for the window system's own reports (a user's move or resize).
void TopLevelGeometryChanged(HWND window, const QRect& geometry, bool fromWindowSystem);
void TopLevelStateChanged(HWND window, Qt::WindowStates oldState);
// Before the window goes on the screen: the window manager learns its
// minimum size.
void TopLevelShown(HWND window);
