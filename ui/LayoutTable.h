// Where the main window's sixteen controls go for a given outer window size.
#pragma once

#include <array>

#include "app/AppContext.h"

struct ControlPlacement {
    HWND AppContext::*control;
    // The four labels sit in the status group box and are placed in its
    // coordinates; every other control in the main window's client area.
    bool inStatusGroup;
    int x;
    int y;
    int width;
    int height;
};

using MainWindowLayout = std::array<ControlPlacement, 16>;

// The placements in the order they are applied, from the main window's OUTER
// width and height (frame, caption and menu bar included). Nothing is
// clamped: a minimised window's small rectangle gives negative sizes.
MainWindowLayout LayoutFor(int outerWidth, int outerHeight);
