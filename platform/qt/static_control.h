// The "Static" control: its procedure and its widget (static_control.cpp).
#pragma once

#include "platform/window_system.h"

class QWidget;
struct WindowObject;

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CreateStaticControl(WindowObject& window, QWidget* parent);
