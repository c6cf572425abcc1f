// Keeps the main window at least 550 x 330 while its frame is dragged.
#pragma once

#include "platform/window_system.h"

inline constexpr LONG kMinimumOuterWidth = 550;
inline constexpr LONG kMinimumOuterHeight = 330;

// Corrects the proposed outer rectangle of a WM_SIZING for the dragged edge
// (WMSZ_*): only that edge moves, the opposite one stays. A corner corrects
// both of its edges; other values change nothing.
void KeepMinimumSize(WPARAM edge, RECT& proposed);
