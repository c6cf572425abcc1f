// The window classes of the tests' own windows: a name and a procedure,
// everything else left at zero.
#pragma once

#include "platform/window_system.h"

// Registers the class; returns its atom, or 0 when the name is registered
// already (the first registration stays, so registering again in every
// fixture is harmless).
WORD RegisterTestWindowClass(const char* name, WNDPROC procedure, HINSTANCE instance = nullptr);
