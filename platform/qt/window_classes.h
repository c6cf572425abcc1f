// Window classes: the program's, registered with RegisterClassExA, and the
// built-in control classes, whose procedures do the controls' own work.
#pragma once

#include <memory>
#include <string>

#include "platform/window_system.h"

class QWidget;
struct WindowObject;

// Makes a built-in control's widget (and state) for a new window.
using ControlFactory = void (*)(WindowObject& window, QWidget* parent);

struct WindowClass {
    std::string name;
    WORD atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool hasMenu = false;
    std::string menuName;  // empty with menuId for a menu given by number
    WORD menuId = 0;
    ControlFactory factory = nullptr;  // built-in controls only
    LPCSTR MenuName() const { return menuName.empty() ? MAKEINTRESOURCEA(menuId) : menuName.c_str(); }
};

// The platform's class name for the desktop window.
inline constexpr const char kDesktopClassName[] = "#32769";

// By name (case-insensitive) or by atom; null when there is no such class.
std::shared_ptr<const WindowClass> FindWindowClass(LPCSTR nameOrAtom);
