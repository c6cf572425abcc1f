// Window rectangles: outer rectangles in screen coordinates, child positions
// in the parent's client coordinates, the fixed non-client metrics of
// top-level windows, WM_SIZE on every size change and WM_SIZING when the
// user resizes a window by its frame. Pixels are Qt's logical pixels.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/qt/geometry.h"
#include "platform/qt/geometry_metrics.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/top_level_window.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_table.h"

namespace {

// Where the platform keeps minimised windows.
constexpr RECT kMinimizedRect{-32000, -32000, -32000 + 160, -32000 + 31};

RECT ScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->geometry() : QRect(0, 0, 0, 0);
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

RECT OuterRectOf(const WindowObject& window) {
    if (window.desktop) return ScreenRect();
    if (TopLevelWindow* top = TopLevelOf(window)) return top->isMinimized() ? kMinimizedRect : window.outer;
    if (!window.widget) return {};
    const QPoint origin = window.widget->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + window.widget->width(), origin.y() + window.widget->height()};
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The size of a top-level window's client area for its outer rectangle.
void ClientSize(const WindowObject& window, int* width, int* height) {
    const TopLevelWindow* top = TopLevelOf(window);
    const RECT client = ClientFromOuter(window.outer, top && top->HasMenuBar());
    *width = std::max(0, Width(client));
    *height = std::max(0, Height(client));
}

void SendSize(HWND handle, WPARAM type) {
    WindowObject* window = WindowObjectOf(handle);
    if (!window) return;
    int width = 0, height = 0;
    if (type != SIZE_MINIMIZED) ClientSize(*window, &width, &height);
    SendMessageHere(handle, WM_SIZE, type, MAKELPARAM(width, height));
}

// The outer rectangle around a Qt geometry of a top-level window.
RECT OuterFromGeometry(const TopLevelWindow& top, const QRect& g) {
    const RECT client{g.x(), g.y() + top.MenuBarHeight(), g.x() + g.width(), g.y() + g.height()};
    return OuterFromClient(client, top.HasMenuBar());
}

// The Qt geometry of a top-level window for its outer rectangle.
QRect GeometryFromOuter(const TopLevelWindow& top, const RECT& outer) {
    const RECT client = ClientFromOuter(outer, top.HasMenuBar());
    const int menuHeight = top.MenuBarHeight();
    return QRect(client.left, client.top - menuHeight, std::max(0, Width(client)),
                 std::max(0, Height(client)) + menuHeight);
}

// Tells the window manager the smallest size a frame drag may make
// (WM_NORMAL_HINTS on X11), so that its drag stops where the window
// procedure stops it; never more than the window's size now, which the
// program may have set below it.
void TellMinimumSize(WindowObject& window, TopLevelWindow& top) {
    if (!window.frameMinimum.isValid() || top.windowHandle() == nullptr) return;
    const QRect smallest =
        GeometryFromOuter(top, RECT{0, 0, window.frameMinimum.width(), window.frameMinimum.height()});
    top.windowHandle()->setMinimumSize(smallest.size().boundedTo(top.geometry().size()));
}

// Whether a size the window system reports is its late answer to an earlier
// size the program gave, not the window's size now: the answer to the last
// one confirms it and the ones before, and a size the program never gave is
// a change from outside.
bool IsLateEcho(WindowObject& window, const QSize& reported) {
    std::vector<QSize>& sizes = window.unconfirmedSizes;
    if (sizes.empty()) return false;
    const bool earlier = std::find(sizes.begin(), sizes.end() - 1, reported) != sizes.end() - 1;
    if (earlier && reported != sizes.back()) return true;
    sizes.clear();
    return false;
}

void SetStaysOnTop(QWidget& widget, bool onTop) {
    if (widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    const bool visible = widget.isVisible();
    widget.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides the window
    if (visible) widget.show();
}

void Restack(WindowObject& window, HWND insertAfter) {
    QWidget* widget = window.widget;
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        if (!window.IsChild()) SetStaysOnTop(*widget, insertAfter == HWND_TOPMOST);
        return;
    }
    if (insertAfter == HWND_TOP) {
        widget->raise();
    } else if (insertAfter == HWND_BOTTOM) {
        widget->lower();
    } else if (WindowObject* after = WindowObjectOf(insertAfter); after && after->widget) {
        // Placed behind the window it is inserted after.
        if (after->widget->parentWidget() == widget->parentWidget()) widget->stackUnder(after->widget);
    }
}

BOOL SetWindowPosHere(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    const std::shared_ptr<WindowObject> window = FindWindowObject(handle);
    if (!window || window->desktop || window->destroying || !window->widget) return FALSE;
    bool resized = false;
    if (window->IsChild()) {
        QWidget* widget = window->widget;
        const QRect old = widget->geometry();
        const QRect geometry((flags & SWP_NOMOVE) ? old.x() : x, (flags & SWP_NOMOVE) ? old.y() : y,
                             (flags & SWP_NOSIZE) ? old.width() : std::max(0, width),
                             (flags & SWP_NOSIZE) ? old.height() : std::max(0, height));
        widget->setGeometry(geometry);
        resized = geometry.size() != old.size();
        if (!(flags & SWP_NOZORDER)) Restack(*window, insertAfter);
        if (resized) {
            SendMessageHere(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(geometry.width(), geometry.height()));
        }
    } else {
        const RECT old = window->outer;
        RECT outer = old;
        if (!(flags & SWP_NOMOVE)) {
            outer = {x, y, x + Width(old), y + Height(old)};
        }
        if (!(flags & SWP_NOSIZE)) {
            outer.right = outer.left + width;
            outer.bottom = outer.top + height;
        }
        resized = Width(outer) != Width(old) || Height(outer) != Height(old);
        if (!SameRect(outer, old)) ApplyOuterRect(*window, outer);
        if (!(flags & SWP_NOZORDER)) Restack(*window, insertAfter);
        if (resized) SendSize(handle, SIZE_RESTORED);
    }
    if ((flags & SWP_SHOWWINDOW) && IsWindow(handle)) ShowWindow(handle, (flags & SWP_NOACTIVATE) ? 8 : SW_SHOW);
    return TRUE;
}

}  // namespace

void ApplyOuterRect(WindowObject& window, const RECT& outer) {
    TopLevelWindow* top = TopLevelOf(window);
    if (!top) return;
    window.outer = outer;
    const QRect geometry = GeometryFromOuter(*top, outer);
    if (!(window.style & WS_THICKFRAME)) top->setFixedSize(geometry.size());
    // Set first: the events of this change must not look like the user's.
    window.appliedGeometry = geometry;
    top->setGeometry(geometry);
    window.appliedGeometry = top->geometry();
    // Kept short: a window system that answers nothing leaves no long list.
    constexpr std::size_t kUnconfirmedKept = 8;
    std::vector<QSize>& sizes = window.unconfirmedSizes;
    if (sizes.size() == kUnconfirmedKept) sizes.erase(sizes.begin());
    sizes.push_back(window.appliedGeometry.size());
    TellMinimumSize(window, *top);
}

void TopLevelShown(HWND handle) {
    const std::shared_ptr<WindowObject> window = FindWindowObject(handle);
    if (!window || window->destroying || !(window->style & WS_THICKFRAME)) return;
    TopLevelWindow* top = TopLevelOf(*window);
    if (!top) return;
    if (!window->frameMinimum.isValid()) {
        // The procedure's answer to a drag of the bottom-right corner down
        // to nothing is the smallest it allows.
        RECT smallest{0, 0, 0, 0};
        SendMessageHere(handle, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&smallest));
        if (!IsWindow(handle)) return;
        window->frameMinimum = QSize(std::max(0, Width(smallest)), std::max(0, Height(smallest)));
    }
    TellMinimumSize(*window, *top);
}

void TopLevelGeometryChanged(HWND handle, const QRect& geometry, bool fromWindowSystem) {
    const std::shared_ptr<WindowObject> window = FindWindowObject(handle);
    if (!window || window->destroying) return;
    TopLevelWindow* top = TopLevelOf(*window);
    if (!top || top->isMinimized()) return;
    if (fromWindowSystem) {
        if (geometry == window->reportedGeometry) return;
        window->reportedGeometry = geometry;
        if (IsLateEcho(*window, geometry.size())) {
            // The window stays as the program put it: the window system has
            // it at the old size for now, until the answer to the last size.
            ApplyOuterRect(*window, window->outer);
            return;
        }
    }
    if (geometry == window->appliedGeometry) return;
    const RECT before = window->outer;
    const RECT proposed = OuterFromGeometry(*top, geometry);
    window->appliedGeometry = geometry;
    window->outer = proposed;
    if (Width(before) == Width(proposed) && Height(before) == Height(proposed)) return;  // moved only
    if (top->isMaximized() || top->isFullScreen()) {
        SendSize(handle, SIZE_MAXIMIZED);
        return;
    }
    // Not the program's own change: the user resized the window by its frame
    // (or the desktop did). The procedure may correct the rectangle.
    const int edge = SizingEdge(before, proposed);
    if ((window->style & WS_THICKFRAME) && edge != 0) {
        RECT corrected = proposed;
        SendMessageHere(handle, WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&corrected));
        if (!IsWindow(handle)) return;
        if (!SameRect(corrected, proposed)) ApplyOuterRect(*window, corrected);
    }
    SendSize(handle, SIZE_RESTORED);
}

void TopLevelStateChanged(HWND handle, Qt::WindowStates oldState) {
    const std::shared_ptr<WindowObject> window = FindWindowObject(handle);
    if (!window || window->destroying) return;
    TopLevelWindow* top = TopLevelOf(*window);
    if (!top) return;
    if (top->isMinimized()) {
        SendSize(handle, SIZE_MINIMIZED);
        return;
    }
    const bool maximized = top->isMaximized() || top->isFullScreen();
    const bool wasMaximized = oldState & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (!(oldState & Qt::WindowMinimized) && maximized == wasMaximized) return;
    window->outer = OuterFromGeometry(*top, top->geometry());
    window->appliedGeometry = top->geometry();
    SendSize(handle, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (!rect) return FALSE;
    return OnWindowThread<BOOL>(FALSE, [=] {
        WindowObject* object = WindowObjectOf(window);
        if (!object) return FALSE;
        *rect = OuterRectOf(*object);
        return TRUE;
    });
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    if (!rect) return FALSE;
    return OnWindowThread<BOOL>(FALSE, [=] {
        WindowObject* object = WindowObjectOf(window);
        if (!object) return FALSE;
        int width = 0, height = 0;
        if (object->desktop) {
            const RECT screen = ScreenRect();
            width = Width(screen);
            height = Height(screen);
        } else if (TopLevelWindow* top = TopLevelOf(*object); top && !top->isMinimized()) {
            ClientSize(*object, &width, &height);
        } else if (object->IsChild() && object->widget) {
            width = object->widget->width();
            height = object->widget->height();
        }
        *rect = {0, 0, width, height};
        return TRUE;
    });
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return OnWindowThread<BOOL>(FALSE,
                                [=] { return SetWindowPosHere(window, insertAfter, x, y, width, height, flags); });
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD) {
    if (!rect) return FALSE;
    if (!(style & WS_CHILD)) *rect = OuterFromClient(*rect, menu != FALSE);
    return TRUE;
}
