// Showing, enabling, focus and the relations between windows.
#include <QApplication>
#include <QWidget>
#include <vector>

#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_table.h"

namespace {

constexpr int kShowNoActivate = 4;
constexpr int kShowMinNoActive = 7;
constexpr int kShowNa = 8;

void Activate(QWidget* widget) {
    widget->activateWindow();
    widget->raise();
}

BOOL ShowHere(HWND handle, int command) {
    WindowObject* window = WindowObjectOf(handle);
    if (!window || window->desktop || window->destroying || !window->widget) return FALSE;
    QWidget* widget = window->widget;
    const BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        window->style &= ~WS_VISIBLE;
        widget->hide();
        return wasVisible;
    }
    window->style |= WS_VISIBLE;
    if (window->IsChild()) {
        widget->show();
        return wasVisible;
    }
    switch (command) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case kShowMinNoActive: widget->showMinimized(); break;
        case SW_SHOWMAXIMIZED:
            widget->showMaximized();
            Activate(widget);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            widget->showNormal();
            Activate(widget);
            break;
        case kShowNoActivate:
        case kShowNa:
            widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
            widget->show();
            widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
            break;
        default:
            widget->show();
            Activate(widget);
            break;
    }
    return wasVisible;
}

HWND FocusHere() { return HandleOf(QApplication::focusWidget()); }

}  // namespace

BOOL ShowWindow(HWND window, int command) {
    return OnWindowThread<BOOL>(FALSE, [=] { return ShowHere(window, command); });
}

BOOL UpdateWindow(HWND window) {
    return OnWindowThread<BOOL>(FALSE, [=] {
        WindowObject* object = WindowObjectOf(window);
        if (!object) return FALSE;
        if (object->widget) object->widget->update();
        return TRUE;
    });
}

// Qt repaints a widget as a whole, so the rectangle and region are not
// needed; children are widgets of their own.
BOOL RedrawWindow(HWND window, const RECT*, HRGN, UINT flags) {
    return OnWindowThread<BOOL>(FALSE, [=] {
        WindowObject* object = WindowObjectOf(window);
        if (!object) return FALSE;
        if (!(flags & RDW_INVALIDATE)) return TRUE;
        std::vector<HWND> pending{window};
        while (!pending.empty()) {
            WindowObject* next = WindowObjectOf(pending.back());
            pending.pop_back();
            if (!next) continue;
            if (next->widget) next->widget->update();
            if (flags & RDW_ALLCHILDREN) pending.insert(pending.end(), next->children.begin(), next->children.end());
        }
        return TRUE;
    });
}

BOOL EnableWindow(HWND window, BOOL enable) {
    return OnWindowThread<BOOL>(FALSE, [=] {
        WindowObject* object = WindowObjectOf(window);
        if (!object || object->desktop) return FALSE;
        const BOOL wasDisabled = (object->style & WS_DISABLED) ? TRUE : FALSE;
        if (enable) {
            object->style &= ~WS_DISABLED;
        } else {
            object->style |= WS_DISABLED;
        }
        if (object->widget) object->widget->setEnabled(enable != FALSE);
        if (wasDisabled == (enable != FALSE)) SendMessageHere(window, WM_ENABLE, enable != FALSE, 0);
        return wasDisabled;
    });
}

BOOL IsWindowEnabled(HWND window) {
    return OnWindowThread<BOOL>(FALSE, [=] {
        WindowObject* object = WindowObjectOf(window);
        return object && !(object->style & WS_DISABLED) ? TRUE : FALSE;
    });
}

BOOL IsWindowVisible(HWND window) {
    return OnWindowThread<BOOL>(FALSE, [=] {
        WindowObject* object = WindowObjectOf(window);
        if (!object) return FALSE;
        if (object->desktop) return TRUE;
        return object->widget && object->widget->isVisible() ? TRUE : FALSE;
    });
}

HWND SetFocus(HWND window) {
    return OnWindowThread<HWND>(nullptr, [=]() -> HWND {
        const HWND previous = FocusHere();
        if (!window) {
            if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
            return previous;
        }
        WindowObject* object = WindowObjectOf(window);
        if (!object || object->desktop || object->destroying || !object->widget) return nullptr;
        QWidget* widget = object->widget;
        if (!widget->window()->isActiveWindow()) widget->window()->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        return previous;
    });
}

HWND GetFocus() {
    return OnWindowThread<HWND>(nullptr, [] { return FocusHere(); });
}

HWND GetParent(HWND window) {
    return OnWindowThread<HWND>(nullptr, [=]() -> HWND {
        WindowObject* object = WindowObjectOf(window);
        if (!object) return nullptr;
        if (object->IsChild()) return object->parent;
        // A popup's parent is its owner; an overlapped window has none.
        return (object->style & WS_POPUP) ? object->owner : nullptr;
    });
}

HWND GetDlgItem(HWND dialog, int id) {
    return OnWindowThread<HWND>(nullptr, [=]() -> HWND {
        WindowObject* object = WindowObjectOf(dialog);
        if (!object) return nullptr;
        for (HWND child : object->children) {
            WindowObject* control = WindowObjectOf(child);
            if (control && static_cast<int>(control->id) == id) return child;
        }
        return nullptr;
    });
}

int GetDlgCtrlID(HWND window) {
    return OnWindowThread<int>(0, [=] {
        WindowObject* object = WindowObjectOf(window);
        return object && object->IsChild() ? static_cast<int>(object->id) : 0;
    });
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    return OnWindowThread<DWORD>(0, [=]() -> DWORD {
        if (!WindowObjectOf(window)) return 0;
        if (processId) *processId = GetCurrentProcessId();
        return GetCurrentThreadId();
    });
}
