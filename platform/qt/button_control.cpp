// "Button": push buttons (BS_DEFPUSHBUTTON marks the default one) and group
// boxes (BS_GROUPBOX), whose caption is the window text. A click sends
// WM_COMMAND with the button's id to its parent.
#include <QPushButton>

#include "platform/qt/button_control.h"
#include "platform/qt/controls_common.h"
#include "platform/qt/group_box.h"
#include "platform/qt/key_input.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_table.h"

namespace {

bool IsGroupBox(DWORD style) { return (style & BS_TYPEMASK) == BS_GROUPBOX; }

void NotifyClick(HWND handle) {
    WindowObject* window = WindowObjectOf(handle);
    if (!window || window->destroying) return;
    SendMessageHere(window->parent, WM_COMMAND, MAKEWPARAM(window->id, BN_CLICKED), reinterpret_cast<LPARAM>(handle));
}

}  // namespace

void CreateButtonControl(WindowObject& window, QWidget* parent) {
    if (IsGroupBox(window.style)) {
        auto* group = new GroupBoxWidget(DisplayText(window.text), parent);
        window.widget = window.client = group;
        return;
    }
    auto* button = new QPushButton(DisplayText(window.text), parent);
    button->setAutoDefault(false);
    button->setDefault((window.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    const HWND handle = window.handle;
    QObject::connect(button, &QPushButton::clicked, button, [handle] {
        if (IsWindowThread() && LayerAliveHere()) NotifyClick(handle);
    });
    window.widget = window.client = button;
}

LRESULT CALLBACK ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* window = WindowObjectOf(handle);
    QWidget* widget = window ? window->widget.data() : nullptr;
    switch (message) {
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcA(handle, message, wParam, lParam);
            if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(DisplayText(window->text));
            if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(DisplayText(window->text));
            return result;
        }
        case WM_SETFONT: ApplyWindowFont(widget, wParam); return DefWindowProcA(handle, message, wParam, lParam);
        case BM_CLICK:
            if (auto* button = qobject_cast<QPushButton*>(widget); button && button->isEnabled()) button->click();
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Space presses a focused button, as Qt's own key handling does.
            if (qobject_cast<QPushButton*>(widget)) ReplayKey(widget, handle, message, wParam, lParam, true);
            return 0;
        default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}
