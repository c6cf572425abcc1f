// The classic non-client metrics the layer gives every top-level window, so
// that layout arithmetic done from outer sizes gives the platform's client
// rectangles whatever the desktop's window manager draws: a 4 pixel sizing
// frame left, right and bottom, and at the top 4 + 19 (caption) + 20 (menu
// bar) pixels with a menu, 23 without.
#pragma once

#include "platform/window_system.h"

constexpr int kFrameWidth = 4;
constexpr int kCaptionHeight = 19;
constexpr int kMenuBarHeight = 20;

constexpr int TopNonClientHeight(bool hasMenu) { return kFrameWidth + kCaptionHeight + (hasMenu ? kMenuBarHeight : 0); }

// The client area, in screen coordinates, of a top-level window's outer rectangle.
RECT ClientFromOuter(const RECT& outer, bool hasMenu);
// The outer rectangle around a client area given in screen coordinates.
RECT OuterFromClient(const RECT& client, bool hasMenu);
// The edge (WMSZ_*) a user moved when a window's outer rectangle changed
// from `before` to `after`; 0 when its size did not change.
int SizingEdge(const RECT& before, const RECT& after);
bool SameRect(const RECT& a, const RECT& b);
// Where a window of width x height wanted at origin goes so that it lies
// inside area: moved in as far as needed, to area's left or top edge when it
// is wider or higher than area.
POINT KeptInside(const RECT& area, POINT origin, int width, int height);
