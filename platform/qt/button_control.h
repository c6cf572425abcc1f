// The "Button" control: its procedure and its widget (button_control.cpp).
#pragma once

#include "platform/window_system.h"

class QWidget;
struct WindowObject;

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CreateButtonControl(WindowObject& window, QWidget* parent);
