// Modal dialogs: the owner is disabled and a nested loop runs, serving the
// worker's calls and dialog navigation, until EndDialog; then the dialog is
// destroyed and EndDialog's value returned.
#include <QWidget>
#include <vector>

#include "platform/qt/dialog_state.h"
#include "platform/qt/resources_internal.h"
#include "platform/qt/window_internal.h"

namespace {

// Innermost last; window thread only.
std::vector<HWND>& RunningModalDialogs() {
    static auto* running = new std::vector<HWND>;
    return *running;
}

void InstallDialogKeys() {
    static const bool installed = [] {
        SetDialogKeyHook(&ModalDialogKey);
        return true;
    }();
    (void)installed;
}

INT_PTR RunModalDialog(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param) {
    InstallDialogKeys();
    HWND topOwner = TopLevelWindow(owner);
    HWND dialog = CreateDialogWindow(source, topOwner, procedure, param, true);
    std::shared_ptr<DialogState> state = DialogStateOf(dialog);
    if (state == nullptr) return -1;

    // A dialog that EndDialog ended during WM_INITDIALOG is never shown.
    if (!state->ended) {
        state->disabledOwner = std::make_unique<OwnerDisabled>(topOwner);
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    RunningModalDialogs().push_back(dialog);
    RunModalLoop([&] { return state->ended || state->destroyed; });
    RunningModalDialogs().pop_back();

    state->disabledOwner.reset();
    INT_PTR result = state->ended ? state->result : -1;
    if (!state->destroyed) DestroyWindow(dialog);
    if (QWidget* ownerWidget = WidgetOf(topOwner); ownerWidget != nullptr && ownerWidget->isVisible()) {
        ownerWidget->activateWindow();
    }
    return result;
}

}  // namespace

HWND ActiveModalDialog() {
    return RunningModalDialogs().empty() ? nullptr : RunningModalDialogs().back();
}

INT_PTR DialogBoxFromTemplate(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param) {
    INT_PTR result = -1;
    RunOnWindowThread([&] { result = RunModalDialog(source, owner, procedure, param); });
    return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
    INT_PTR result = -1;
    RunOnWindowThread([&] {
        const auto* source = static_cast<const DialogTemplate*>(FindModuleResource(instance, RT_DIALOG, templateName));
        if (source != nullptr) result = RunModalDialog(*source, owner, procedure, param);
    });
    return result;
}
