// The layer's window objects and their table (window_table.cpp). Window
// thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"

struct WindowClass;

// What a built-in control keeps besides the common window data.
class ControlState {
public:
    virtual ~ControlState() = default;
};

struct WindowObject {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extraBytes;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // of a child window
    HWND owner = nullptr;   // of a top-level window
    std::vector<HWND> children;
    std::vector<HWND> owned;
    std::string text;  // the default text storage, UTF-8 bytes as given
    HFONT font = nullptr;
    QPointer<QWidget> widget;  // the whole window
    QPointer<QWidget> client;  // where child windows are placed
    std::unique_ptr<ControlState> control;
    bool destroying = false;
    bool desktop = false;
    // Top-level windows: the outer rectangle in screen coordinates, and the
    // Qt geometry it was last given, to tell the program's own changes from
    // the user's.
    RECT outer{};
    QRect appliedGeometry;
    // The last geometry the window system reported, handled once although
    // it arrives as two events.
    QRect reportedGeometry;
    // The sizes the program gave the window that the window system has not
    // reported back yet, oldest first: a window manager answers them late,
    // and its answer to one of the earlier ones is no change of the user's.
    std::vector<QSize> unconfirmedSizes;
    // Sizing frames: the smallest outer size the window procedure lets a
    // frame drag make, once asked (invalid before).
    QSize frameMinimum;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

// Registers a new window object and gives it a handle never used before.
HWND AddWindowObject(const std::shared_ptr<WindowObject>& window);
void RemoveWindowObject(HWND handle);
// Null for a handle that names no window (never did, or destroyed).
std::shared_ptr<WindowObject> FindWindowObject(HWND handle);
WindowObject* WindowObjectOf(HWND handle);
// The desktop window, created on first use.
HWND DesktopWindowHandle();
bool AnyWindowOfClass(const WindowClass* windowClass);
// Marks a widget as belonging to a window, for HandleOf.
void TagWidget(QWidget* widget, HWND handle);
// The control state of a window if it is of type T.
template <class T>
T* ControlOf(HWND handle) {
    WindowObject* window = WindowObjectOf(handle);
    return window ? dynamic_cast<T*>(window->control.get()) : nullptr;
}

// The widget behind a window handle, null for a handle that names no window
// any more; and the handle of a widget that belongs to a window.
QWidget* WidgetOf(HWND window);
HWND HandleOf(const QWidget* widget);
