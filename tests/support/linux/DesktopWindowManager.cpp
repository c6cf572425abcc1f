// The window manager's requests on the Qt layer: sent on an X connection of
// the test's own to the program's X window, so that they come through the
// real X11 platform; where a window manager runs (openbox), the close is
// asked of it, as the close box in its frame does.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/linux/WindowManagerRequests.h"

namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

Connection Open(std::string* error) {
    Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        const char* display = std::getenv("DISPLAY");
        *error = std::string("cannot connect to display ") + (display != nullptr ? display : "");
        return nullptr;
    }
    return connection;
}

bool XWindowOf(HWND window, xcb_window_t* id, std::string* error) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) {
        *error = "the handle names no window";
        return false;
    }
    *id = static_cast<xcb_window_t>(widget->window()->winId());
    return true;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Whether a window manager holds the screen.
bool WindowManagerRuns(xcb_connection_t* connection) {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, Atom(connection, "WM_S0")),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Waits until the server has handled everything sent so far.
void Sync(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The window manager's frame around the X window: its ancestor just below
// the root, in root coordinates.
bool FrameOf(xcb_connection_t* connection, xcb_window_t id, QRect* frame) {
    const xcb_window_t root = RootOf(connection);
    xcb_window_t frameId = id;
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frameId), nullptr), &std::free);
        if (!tree) return false;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
        frameId = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frameId), nullptr), &std::free);
    if (!size) return false;
    *frame = QRect(size->x, size->y, size->width, size->height);
    return true;
}

void FakeInput(xcb_connection_t* connection, std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
    xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? RootOf(connection) : 0,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    Sync(connection);
    // The program answers the manager's steps meanwhile (its size requests).
    PumpFor(100);
}

// The user's drag with the mouse (XTest) of the window manager's frame: the
// left or right edge, the top or bottom edge, or the corner between them,
// by dx and dy.
bool DragFrame(xcb_connection_t* connection, xcb_window_t id, int horizontal, int vertical, int dx, int dy,
               std::string* error) {
    QRect frame;
    if (!FrameOf(connection, id, &frame)) {
        *error = "the X window has no frame";
        return false;
    }
    const int x = horizontal < 0 ? frame.left() : horizontal > 0 ? frame.right() : frame.center().x();
    const int y = vertical < 0 ? frame.top() : vertical > 0 ? frame.bottom() : frame.center().y();
    // First a few pixels, past the manager's threshold for a drag.
    const int sx = dx > 0 ? 10 : dx < 0 ? -10 : 0;
    const int sy = dy > 0 ? 10 : dy < 0 ? -10 : 0;
    FakeInput(connection, XCB_MOTION_NOTIFY, 0, x, y);
    FakeInput(connection, XCB_BUTTON_PRESS, 1);
    FakeInput(connection, XCB_MOTION_NOTIFY, 0, x + sx, y + sy);
    FakeInput(connection, XCB_MOTION_NOTIFY, 0, x + dx, y + dy);
    FakeInput(connection, XCB_BUTTON_RELEASE, 1);
    return true;
}

}  // namespace

bool RequestClose(HWND window, std::string* error) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        // No window manager to ask (Qt's offscreen platform): the window
        // gets the close event that the request would bring it.
        QWidget* widget = WidgetOf(window);
        if (widget == nullptr) {
            *error = "the handle names no window";
            return false;
        }
        widget->window()->close();
        return true;
    }
    xcb_window_t id = 0;
    if (!XWindowOf(window, &id, error)) return false;
    Connection connection = Open(error);
    if (!connection) return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    if (WindowManagerRuns(connection.get())) {
        // The manager sends the window its WM_DELETE_WINDOW; 2: from the user.
        event.type = Atom(connection.get(), "_NET_CLOSE_WINDOW");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2;
        xcb_send_event(connection.get(), 0, RootOf(connection.get()),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        event.type = Atom(connection.get(), "WM_PROTOCOLS");
        event.data.data32[0] = Atom(connection.get(), "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection.get(), 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }
    Sync(connection.get());
    return true;
}

bool RequestMoveResize(HWND window, const QRect& geometry, std::string* error) {
    xcb_window_t id = 0;
    if (!XWindowOf(window, &id, error)) return false;
    Connection connection = Open(error);
    if (!connection) return false;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(geometry.x()), static_cast<std::uint32_t>(geometry.y()),
                                    static_cast<std::uint32_t>(geometry.width()),
                                    static_cast<std::uint32_t>(geometry.height())};
    xcb_configure_window(connection.get(), id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    Sync(connection.get());
    return true;
}

bool XGeometryOf(HWND window, QRect* geometry, std::string* error) {
    xcb_window_t id = 0;
    if (!XWindowOf(window, &id, error)) return false;
    Connection connection = Open(error);
    if (!connection) return false;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
        xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), id), nullptr), &std::free);
    if (!size) {
        *error = "the X window has no geometry";
        return false;
    }
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(connection.get(),
                                        xcb_translate_coordinates(connection.get(), id, size->root, 0, 0), nullptr),
        &std::free);
    if (!origin) {
        *error = "the X window's position is unknown";
        return false;
    }
    *geometry = QRect(origin->dst_x, origin->dst_y, size->width, size->height);
    return true;
}

bool RequestMoveResize(HWND window, const RECT& frame, std::string* error) {
    QWidget* widget = WidgetOf(window);
    RECT outer{};
    if (widget == nullptr || !GetWindowRect(window, &outer)) {
        *error = "the handle names no window";
        return false;
    }
    // The X window is the outer rectangle less the frame the layer counts
    // around it.
    const QRect inner = widget->window()->geometry();
    {
        Connection connection = Open(error);
        if (!connection) return false;
        if (WindowManagerRuns(connection.get())) {
            // With a window manager the user drags its frame, which moves
            // the edges that differ.
            const int horizontal = frame.left != outer.left ? -1 : frame.right != outer.right ? 1 : 0;
            const int vertical = frame.top != outer.top ? -1 : frame.bottom != outer.bottom ? 1 : 0;
            const int dx = horizontal < 0 ? frame.left - outer.left : frame.right - outer.right;
            const int dy = vertical < 0 ? frame.top - outer.top : frame.bottom - outer.bottom;
            xcb_window_t id = 0;
            return XWindowOf(window, &id, error) &&
                   DragFrame(connection.get(), id, horizontal, vertical, dx, dy, error);
        }
    }
    const int left = inner.x() - outer.left;
    const int top = inner.y() - outer.top;
    const int right = outer.right - (inner.x() + inner.width());
    const int bottom = outer.bottom - (inner.y() + inner.height());
    return RequestMoveResize(window,
                             QRect(frame.left + left, frame.top + top, frame.right - frame.left - left - right,
                                   frame.bottom - frame.top - top - bottom),
                             error);
}
