// The system's own dialogs as the Windows desktop actions find them: the
// message boxes of MessageBoxA and the dialog of GetOpenFileNameA, both of
// the class "#32770" and shown by this process.
#pragma once

#include <vector>

#include "platform/window_system.h"

// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

// The open message boxes. The program's own dialogs have statics of that id
// too, but their dialog procedure is in the program; a box's is the system's.
std::vector<HWND> OpenMessageBoxWindows();
// The open-file dialog that is shown, or null.
HWND OpenFileDialogWindow();
// The dialog's file name field: the combo box cmb13, or the edit edt1 of the
// older look; null when it has neither.
HWND FileNameField(HWND dialog);
