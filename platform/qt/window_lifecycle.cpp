// Creating and destroying windows.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/qt/deferred_deletion.h"
#include "platform/qt/geometry.h"
#include "platform/qt/icons.h"
#include "platform/qt/key_input.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/modal_loop.h"
#include "platform/qt/system_colors.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/top_level_window.h"
#include "platform/qt/window_classes.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_table.h"

namespace {

Qt::WindowFlags FlagsOf(DWORD style) {
    const bool popup = style & WS_POPUP;
    const bool caption = (style & WS_CAPTION) == WS_CAPTION || (style & DS_MODALFRAME);
    Qt::WindowFlags flags = popup && caption ? Qt::Dialog : Qt::Window;
    if (popup && !caption) return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

RECT InitialOuter(int x, int y, int width, int height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    if (x == CW_USEDEFAULT) {
        x = area.x() + 32;
        y = area.y() + 32;
    }
    if (width == CW_USEDEFAULT) {
        width = area.width() * 3 / 4;
        height = area.height() * 3 / 4;
    }
    return {x, y, x + width, y + height};
}

void Unlink(std::vector<HWND>& list, HWND handle) {
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

// WM_DESTROY goes to a window before its children.
void SendDestroy(HWND handle) {
    const std::shared_ptr<WindowObject> window = FindWindowObject(handle);
    if (!window) return;
    window->destroying = true;
    SendMessageHere(handle, WM_DESTROY, 0, 0);
    for (HWND child : std::vector<HWND>(window->children)) SendDestroy(child);
}

// WM_NCDESTROY goes to the children first; then the handles name nothing.
void FinishDestroy(HWND handle) {
    const std::shared_ptr<WindowObject> window = FindWindowObject(handle);
    if (!window) return;
    for (HWND child : std::vector<HWND>(window->children)) FinishDestroy(child);
    SendMessageHere(handle, WM_NCDESTROY, 0, 0);
    RemoveWindowObject(handle);
}

BOOL DestroyHere(HWND handle) {
    const std::shared_ptr<WindowObject> window = FindWindowObject(handle);
    if (!window || window->desktop) return FALSE;
    if (window->destroying) return TRUE;
    // The windows it owns go first, each completely.
    for (HWND owned : std::vector<HWND>(window->owned)) DestroyHere(owned);
    EndWhatIsOwnedBy(handle);
    if (!FindWindowObject(handle) || window->destroying) return TRUE;
    if (window->widget) window->widget->hide();
    SendDestroy(handle);
    FinishDestroy(handle);
    if (WindowObject* parent = WindowObjectOf(window->parent)) Unlink(parent->children, handle);
    if (WindowObject* owner = WindowObjectOf(window->owner)) Unlink(owner->owned, handle);
    // The widget may be in the middle of handling the event that destroys
    // it, or under a nested loop that did.
    DeleteWhenUnused(window->widget);
    return TRUE;
}

HWND TopLevelAncestor(HWND handle) {
    WindowObject* window = WindowObjectOf(handle);
    while (window && window->IsChild()) {
        WindowObject* parent = WindowObjectOf(window->parent);
        if (!parent) break;
        window = parent;
    }
    return window ? window->handle : nullptr;
}

HWND CreateHere(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const std::shared_ptr<const WindowClass> windowClass = FindWindowClass(className);
    if (!windowClass || windowClass->name == kDesktopClassName) return nullptr;
    // The layer decides when the program ends, not Qt's last closed window.
    QApplication::setQuitOnLastWindowClosed(false);

    const HWND desktop = DesktopWindowHandle();
    WindowObject* parentWindow = parent && parent != desktop ? WindowObjectOf(parent) : nullptr;
    if (parent && parent != desktop && (!parentWindow || parentWindow->destroying)) return nullptr;
    const bool child = style & WS_CHILD;
    if (child && !parentWindow) return nullptr;
    if (!child && windowClass->factory) return nullptr;  // controls are child windows here

    auto window = std::make_shared<WindowObject>();
    window->windowClass = windowClass;
    window->procedure = windowClass->procedure;
    window->instance = instance;
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->text = windowName ? windowName : "";
    window->extraBytes.assign(static_cast<std::size_t>(std::max(0, windowClass->windowExtra)), 0);
    const HWND handle = AddWindowObject(window);

    if (child) {
        window->id = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menu));
        window->parent = parent;
        parentWindow->children.push_back(handle);
        QWidget* parentWidget = parentWindow->client;
        if (windowClass->factory) {
            windowClass->factory(*window, parentWidget);
        } else {
            window->widget = window->client = new QWidget(parentWidget);
        }
        window->widget->setGeometry(x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                                    std::max(0, width == CW_USEDEFAULT ? 0 : width),
                                    std::max(0, height == CW_USEDEFAULT ? 0 : height));
        window->widget->hide();
    } else {
        window->owner = TopLevelAncestor(parent);
        if (WindowObject* owner = WindowObjectOf(window->owner)) owner->owned.push_back(handle);
        auto* top = new TopLevelWindow(handle, FlagsOf(style));
        window->widget = top;
        window->client = top->Client();
        top->setWindowTitle(QString::fromUtf8(window->text.c_str()));
        if (WindowObject* owner = WindowObjectOf(window->owner); owner && owner->widget) {
            // Kept above its owner by the desktop, yet not a Qt child of it:
            // disabling the owner must not disable it.
            top->winId();
            owner->widget->winId();
            if (QWindow* ownerWindow = owner->widget->windowHandle())
                top->windowHandle()->setTransientParent(ownerWindow);
        }
        if (windowClass->hasMenu && !menu) {
            if (QMenuBar* menuBar = LoadMenuBar(handle, instance, windowClass->MenuName())) top->SetMenuBar(menuBar);
        }
        if (windowClass->icon) top->setWindowIcon(IconOf(windowClass->icon));
        ApplyOuterRect(*window, InitialOuter(x, y, width, height));
    }
    // Focus moves only by the program's SetFocus or by a click: Qt would
    // otherwise give it to the first control of a window that activates,
    // where the platform leaves it to the window itself.
    window->widget->setFocusPolicy(window->widget->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus);
    if (!child) window->widget->setFocusPolicy(Qt::ClickFocus);
    TagWidget(window->widget, handle);
    TagWidget(window->client, handle);
    CaptureKeysOf(window->widget);
    if (style & WS_DISABLED) window->widget->setEnabled(false);

    CREATESTRUCTA create{param,
                         instance,
                         menu,
                         parent,
                         height,
                         width,
                         y,
                         x,
                         static_cast<LONG>(style),
                         windowName,
                         IS_INTRESOURCE(className) ? nullptr : className,
                         exStyle};
    const LRESULT created = SendMessageHere(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    if (created == -1) {
        DestroyHere(handle);
        return nullptr;
    }
    if (!FindWindowObject(handle) || window->destroying) return nullptr;
    if (child) {
        SendMessageHere(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->widget->width(), window->widget->height()));
    } else {
        RECT client{};
        GetClientRect(handle, &client);
        SendMessageHere(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    if ((style & WS_VISIBLE) && FindWindowObject(handle)) ShowWindow(handle, SW_SHOW);
    return FindWindowObject(handle) ? handle : nullptr;
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return OnWindowThread<HWND>(nullptr, [&] {
        UseSystemColors();
        return CreateHere(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
    });
}

BOOL DestroyWindow(HWND window) {
    return OnWindowThread<BOOL>(FALSE, [=] { return DestroyHere(window); });
}

BOOL IsWindow(HWND window) {
    return OnWindowThread<BOOL>(FALSE, [=] { return WindowObjectOf(window) ? TRUE : FALSE; });
}
