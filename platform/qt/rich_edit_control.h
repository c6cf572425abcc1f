// The "RichEdit" control: its procedure and its widget (rich_edit_control.cpp).
#pragma once

#include "platform/window_system.h"

class QWidget;
struct WindowObject;

LRESULT CALLBACK RichEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CreateRichEditControl(WindowObject& window, QWidget* parent);
