// Internal forms of the message calls, for code already on the window thread.
#pragma once

#include "platform/window_system.h"

// Calls the window's current procedure; 0 for a handle that names no window.
LRESULT SendMessageHere(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
