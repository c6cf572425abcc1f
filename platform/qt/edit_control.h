// The "Edit" control: its procedure and its widget (edit_control.cpp).
#pragma once

#include "platform/window_system.h"

class QWidget;
struct WindowObject;

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CreateEditControl(WindowObject& window, QWidget* parent);
