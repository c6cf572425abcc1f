// Dialog navigation in a running modal dialog: Return presses the focused or
// the default push button, Escape sends IDCANCEL, Tab moves between the tab
// stops. None of them closes the dialog: its procedure decides. Modeless
// dialogs get no navigation, as the program's main loop has no dialog step.
#include <QByteArray>
#include <QGuiApplication>

#include "platform/qt/dialog_box.h"
#include "platform/qt/dialog_class.h"
#include "platform/qt/dialog_keys.h"

namespace {

// The notification code of a button click.
constexpr WORD kButtonClicked = 0;

bool IsPushButton(HWND window) {
    char className[16] = {};
    if (GetClassNameA(window, className, sizeof className) == 0 || qstricmp(className, "Button") != 0) {
        return false;
    }
    LONG_PTR type = GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsDefaultButton(HWND window) {
    return IsPushButton(window) && (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The running modal dialog that the focused window belongs to.
HWND ModalDialogOf(HWND focus) {
    if (focus == nullptr) return ActiveModalDialog();
    for (HWND window = focus; window != nullptr; window = GetParent(window)) {
        std::shared_ptr<DialogState> state = DialogStateOf(window);
        if (state != nullptr) return state->modal && !state->ended ? window : nullptr;
        // A top-level window's parent is its owner: the search ends there.
        if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) return nullptr;
    }
    return nullptr;
}

void SendCommand(HWND dialog, int id, HWND control) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, kButtonClicked), reinterpret_cast<LPARAM>(control));
}

void PressDefault(HWND dialog, HWND focus, const DialogState& state) {
    HWND button = nullptr;
    if (focus != nullptr && focus != dialog && IsPushButton(focus)) {
        button = focus;
    } else {
        for (HWND control : state.controls) {
            if (IsDefaultButton(control)) {
                button = control;
                break;
            }
        }
    }
    // Without a default button Return means OK.
    if (button == nullptr) return SendCommand(dialog, IDOK, nullptr);
    if (IsWindowEnabled(button)) SendCommand(dialog, GetDlgCtrlID(button), button);
}

void Cancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel == nullptr || IsWindowEnabled(cancel)) SendCommand(dialog, IDCANCEL, cancel);
}

bool IsTabStop(HWND control) {
    LONG_PTR style = GetWindowLongA(control, GWL_STYLE);
    return (style & WS_TABSTOP) && IsWindowVisible(control) && IsWindowEnabled(control);
}

void MoveFocus(HWND focus, const DialogState& state, bool backwards) {
    const std::vector<HWND>& controls = state.controls;
    int count = static_cast<int>(controls.size());
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (controls[i] == focus) current = i;
    }
    int step = backwards ? -1 : 1;
    int start = current >= 0 ? current : (backwards ? 0 : count - 1);
    for (int n = 1; n <= count; ++n) {
        HWND candidate = controls[((start + step * n) % count + count) % count];
        if (IsTabStop(candidate)) {
            SetFocus(candidate);
            return;
        }
    }
}

}  // namespace

bool ModalDialogKey(HWND focus, int virtualKey, bool keyDown) {
    if (virtualKey != VK_RETURN && virtualKey != VK_ESCAPE && virtualKey != VK_TAB) return false;
    HWND dialog = ModalDialogOf(focus);
    std::shared_ptr<DialogState> state = DialogStateOf(dialog);
    if (state == nullptr) return false;
    // The release goes on to the focused control as usual.
    if (!keyDown) return false;
    switch (virtualKey) {
        case VK_RETURN: PressDefault(dialog, focus, *state); break;
        case VK_ESCAPE: Cancel(dialog); break;
        default: MoveFocus(focus, *state, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); break;
    }
    return true;
}
