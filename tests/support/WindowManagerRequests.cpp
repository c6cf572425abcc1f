#include "tests/support/WindowManagerRequests.h"

#include <QWidget>
#include <cstdlib>
#include <memory>

#include "platform/qt/window_internal.h"

// Last: Xlib's macros (None, Bool, Status) would clash with Qt's names.
#include <X11/Xlib.h>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, DisplayCloser>;

Connection Open(std::string* error) {
    Connection display(XOpenDisplay(nullptr));
    if (!display) *error = std::string("cannot open display ") + (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return display;
}

bool XWindowOf(HWND window, Window* id, std::string* error) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) {
        *error = "the handle names no window";
        return false;
    }
    *id = static_cast<Window>(widget->window()->winId());
    return true;
}

}  // namespace

bool RequestClose(HWND window, std::string* error) {
    Window id = 0;
    if (!XWindowOf(window, &id, error)) return false;
    Connection display = Open(error);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), id, False, NoEventMask, &event);
    XSync(display.get(), False);
    return true;
}

bool RequestMoveResize(HWND window, const QRect& geometry, std::string* error) {
    Window id = 0;
    if (!XWindowOf(window, &id, error)) return false;
    Connection display = Open(error);
    if (!display) return false;
    XMoveResizeWindow(display.get(), id, geometry.x(), geometry.y(), static_cast<unsigned>(geometry.width()),
                      static_cast<unsigned>(geometry.height()));
    XSync(display.get(), False);
    return true;
}

bool XGeometryOf(HWND window, QRect* geometry, std::string* error) {
    Window id = 0;
    if (!XWindowOf(window, &id, error)) return false;
    Connection display = Open(error);
    if (!display) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display.get(), id, &attributes)) {
        *error = "XGetWindowAttributes failed";
        return false;
    }
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display.get(), id, attributes.root, 0, 0, &x, &y, &child);
    *geometry = QRect(x, y, attributes.width, attributes.height);
    return true;
}
