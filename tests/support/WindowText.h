// The whole text of a window or control, as GetWindowTextA gives it.
#pragma once

#include <string>

#include "platform/window_system.h"

std::string WindowText(HWND window);
