// Dialog navigation by keys in a running modal dialog (dialog_keys.cpp).
#pragma once

#include "platform/window_system.h"

// Return, Escape and Tab in a running modal dialog (the core's key path asks
// this first); true when the key was taken.
bool ModalDialogKey(HWND focus, int virtualKey, bool keyDown);
