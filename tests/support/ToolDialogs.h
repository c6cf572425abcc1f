// Finding and working the program's modeless dialogs in tests.
#pragma once

#include <string>
#include <vector>

#include "platform/window_system.h"

// The visible top-level windows with this caption.
std::vector<HWND> VisibleWindowsTitled(const char* caption);
// Clicks the dialog's button with this id, as the user does.
void ClickDialogButton(HWND dialog, int id);
// The text of a dialog's control.
std::string DialogItemText(HWND dialog, int id);
// The texts of the dialog's static controls, in no particular order.
std::vector<std::string> StaticTexts(HWND dialog);
