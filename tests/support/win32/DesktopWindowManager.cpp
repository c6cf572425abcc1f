// The window manager's requests on Windows, as the system makes them for the
// title bar's close button and for the drag of a frame's edge.
#include "tests/support/Desktop.h"

namespace {

// The edge (or corner) a drag from `from` to `to` moved, as WM_SIZING names it.
WPARAM EdgeOf(const RECT& from, const RECT& to) {
    const bool left = to.left != from.left, top = to.top != from.top, bottom = to.bottom != from.bottom;
    if (top) return left ? WMSZ_TOPLEFT : (to.right != from.right ? WMSZ_TOPRIGHT : WMSZ_TOP);
    if (bottom) return left ? WMSZ_BOTTOMLEFT : (to.right != from.right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM);
    return left ? WMSZ_LEFT : WMSZ_RIGHT;
}

}  // namespace

bool RequestClose(HWND window, std::string* error) {
    if (!IsWindow(window)) {
        *error = "the handle names no window";
        return false;
    }
    if (!PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0)) {
        *error = "the close request could not be posted";
        return false;
    }
    return true;
}

bool RequestMoveResize(HWND window, const RECT& frame, std::string* error) {
    RECT from{};
    if (!IsWindow(window) || !GetWindowRect(window, &from)) {
        *error = "the handle names no window";
        return false;
    }
    // The system's own sizing loop: it begins, offers the new rectangle for
    // the window to adjust, moves the window there (where the window's
    // minimum size holds) and ends.
    RECT to = frame;
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    SendMessageA(window, WM_SIZING, EdgeOf(from, frame), reinterpret_cast<LPARAM>(&to));
    const BOOL moved = SetWindowPos(window, nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                                    SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    if (!moved) {
        *error = "the window could not be moved";
        return false;
    }
    return true;
}
