// Window procedures: sending, calling, the default procedure and the
// per-window values (GWL_*, GWLP_*, the extra bytes of dialog slots).
#include <QWidget>
#include <cstring>

#include "platform/qt/controls_common.h"
#include "platform/qt/key_input.h"
#include "platform/qt/modal_loop.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/top_level_window.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_table.h"

namespace {

constexpr WPARAM kCloseCommand = 0xF060;    // SC_CLOSE
constexpr WPARAM kKeyMenuCommand = 0xF100;  // SC_KEYMENU

// The menu mode of a top-level window: its menu bar's first menu opens for
// the keyboard.
void EnterMenuMode(const WindowObject& window) {
    if (TopLevelWindow* top = TopLevelOf(window)) top->OpenMenuBar();
}

bool ExtraSlot(WindowObject& window, int index, LONG_PTR** slot) {
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window.extraBytes.size()) return false;
    *slot = reinterpret_cast<LONG_PTR*>(window.extraBytes.data() + index);
    return true;
}

LONG_PTR GetLongHere(HWND handle, int index) {
    WindowObject* window = WindowObjectOf(handle);
    if (!window) return 0;
    switch (index) {
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
        case GWL_ID: return window->id;
        case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
        case GWLP_USERDATA: return window->userData;
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
        case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->IsChild() ? window->parent : window->owner);
        default: break;
    }
    LONG_PTR* slot = nullptr;
    if (!ExtraSlot(*window, index, &slot)) return 0;
    LONG_PTR value = 0;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

template <class T>
LONG_PTR Exchange(T& field, LONG_PTR value) {
    const auto previous = static_cast<LONG_PTR>(field);
    field = static_cast<T>(value);
    return previous;
}

LONG_PTR SetLongHere(HWND handle, int index, LONG_PTR value) {
    WindowObject* window = WindowObjectOf(handle);
    if (!window || window->desktop) return 0;
    switch (index) {
        case GWL_WNDPROC: {
            if (!value) return 0;
            const WNDPROC previous = window->procedure;
            window->procedure = reinterpret_cast<WNDPROC>(value);
            return reinterpret_cast<LONG_PTR>(previous);
        }
        case GWL_ID: return Exchange(window->id, value);
        case GWL_STYLE: return Exchange(window->style, value);
        case GWL_EXSTYLE: return Exchange(window->exStyle, value);
        case GWLP_USERDATA: return Exchange(window->userData, value);
        case GWLP_HINSTANCE: {
            const LONG_PTR previous = reinterpret_cast<LONG_PTR>(window->instance);
            window->instance = reinterpret_cast<HINSTANCE>(value);
            return previous;
        }
        default: break;
    }
    LONG_PTR* slot = nullptr;
    if (!ExtraSlot(*window, index, &slot)) return 0;
    LONG_PTR previous = 0;
    std::memcpy(&previous, slot, sizeof previous);
    std::memcpy(slot, &value, sizeof value);
    return previous;
}

}  // namespace

LRESULT SendMessageHere(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Held for the call: the procedure may destroy its own window.
    const std::shared_ptr<WindowObject> object = FindWindowObject(window);
    if (!object || !object->procedure) return 0;
    CalloutScope scope;
    return object->procedure(window, message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return OnWindowThread<LRESULT>(0, [&] { return SendMessageHere(window, message, wParam, lParam); });
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!procedure) return 0;
    return OnWindowThread<LRESULT>(0, [&] {
        CalloutScope scope;
        return procedure(window, message, wParam, lParam);
    });
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return OnWindowThread<LRESULT>(0, [&]() -> LRESULT {
        WindowObject* window = WindowObjectOf(handle);
        if (!window) return 0;
        switch (message) {
            case WM_CLOSE: DestroyWindow(handle); return 0;
            case WM_SETTEXT: {
                window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
                if (!window->IsChild() && window->widget && !window->desktop) {
                    window->widget->setWindowTitle(QString::fromUtf8(window->text.c_str()));
                }
                return TRUE;
            }
            case WM_GETTEXT: return CopyTextOut(window->text, wParam, lParam);
            case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
            case WM_SETFONT: window->font = reinterpret_cast<HFONT>(wParam); return 0;
            case WM_GETFONT: return reinterpret_cast<LRESULT>(window->font);
            case WM_SYSKEYUP:
                // F10 released on any window: its top-level window's menu.
                if (wParam == kMenuBarKey) SendMessageHere(TopLevelOwner(handle), WM_SYSCOMMAND, kKeyMenuCommand, 0);
                return 0;
            case WM_SETREDRAW:
                // Turned on again, Qt draws the widget anew.
                if (window->widget) window->widget->setUpdatesEnabled(wParam != FALSE);
                return 0;
            case WM_SYSCOMMAND:
                if ((wParam & 0xFFF0) == kCloseCommand) SendMessageHere(handle, WM_CLOSE, 0, 0);
                if ((wParam & 0xFFF0) == kKeyMenuCommand) EnterMenuMode(*window);
                return 0;
            default: return 0;
        }
    });
}

LONG_PTR GetWindowLongA(HWND window, int index) {
    return OnWindowThread<LONG_PTR>(0, [=] { return GetLongHere(window, index); });
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) { return GetWindowLongA(window, index); }

LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) {
    return OnWindowThread<LONG_PTR>(0, [=] { return SetLongHere(window, index, value); });
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) { return SetWindowLongA(window, index, value); }
