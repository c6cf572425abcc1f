// The dialog window class: its window procedure calls the dialog procedure
// kept in the window's DWLP_DLGPROC slot and does the platform's default
// dialog processing for what that leaves unhandled.
#include <unordered_map>

#include "platform/qt/dialog_class.h"

#include "platform/posix/kernel_internal.h"

namespace {

// The platform's extra window bytes of a dialog: room for the message
// result, the dialog procedure and a user value.
constexpr int kDialogWindowExtra = 48;

using DialogTable = std::unordered_map<HWND, std::shared_ptr<DialogState>>;

// Window thread only; never destroyed, so late calls at exit find it.
DialogTable& Dialogs() {
    static auto* table = new DialogTable;
    return *table;
}

// The close box asks the dialog to cancel, as the Cancel button would; it
// never destroys the dialog.
void PostCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel != nullptr && !IsWindowEnabled(cancel)) return;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
}

LRESULT DefaultDialogProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: PostCancel(dialog); return 0;
        case WM_INITDIALOG:
        case WM_COMMAND: return 0;
        default: return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    INT_PTR handled = procedure != nullptr ? procedure(dialog, message, wParam, lParam) : FALSE;
    LRESULT result = 0;
    if (message == WM_INITDIALOG) {
        // Its result is the procedure's own: whether to set the focus.
        result = handled;
    } else if (handled) {
        result = GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    } else {
        result = DefaultDialogProcessing(dialog, message, wParam, lParam);
    }
    if (message == WM_DESTROY) {
        auto found = Dialogs().find(dialog);
        if (found != Dialogs().end()) {
            std::shared_ptr<DialogState> state = found->second;
            Dialogs().erase(found);
            state->destroyed = true;
            NotifyDialogEnd(*state);
        }
    }
    return result;
}

}  // namespace

bool EnsureDialogClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DialogWindowProc;
    windowClass.cbWndExtra = kDialogWindowExtra;
    windowClass.hInstance = ModuleInstance();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kDialogClassName;
    registered = RegisterClassExA(&windowClass) != 0;
    return registered;
}

std::shared_ptr<DialogState> AddDialogState(HWND dialog, bool modal) {
    auto state = std::make_shared<DialogState>();
    state->modal = modal;
    Dialogs()[dialog] = state;
    return state;
}

void NotifyDialogEnd(DialogState& state) {
    WakeModalLoop();
    if (state.onEnd) state.onEnd();
}

std::shared_ptr<DialogState> DialogStateOf(HWND dialog) {
    if (dialog == nullptr) return nullptr;
    auto found = Dialogs().find(dialog);
    return found == Dialogs().end() ? nullptr : found->second;
}
