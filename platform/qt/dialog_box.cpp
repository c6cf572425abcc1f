// Modal dialogs: the owner is disabled while the dialog runs until
// EndDialog; then the dialog is destroyed and EndDialog's value returned. On
// the window thread a nested loop serves the worker's calls and dialog
// navigation meanwhile; a call from another thread shows the dialog on the
// window thread and waits, so no loop is nested inside a handed-over call.
#include <QCoreApplication>
#include <QWidget>
#include <vector>

#include "platform/qt/dialog_box.h"
#include "platform/qt/dialog_class.h"
#include "platform/qt/dialog_create.h"
#include "platform/qt/dialog_keys.h"
#include "platform/qt/key_input.h"
#include "platform/qt/module_resources.h"
#include "platform/qt/pending_result.h"
#include "platform/qt/resource_templates.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

namespace {

// Dialogs whose nested loop runs, innermost last; window thread only.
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

struct ModalRun {
    HWND dialog = nullptr;
    HWND owner = nullptr;
    std::shared_ptr<DialogState> state;
};

// Creates the dialog, disables its owner and shows it; window thread.
ModalRun StartModal(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param) {
    InstallDialogKeys();
    ModalRun run;
    run.owner = TopLevelOwner(owner);
    run.dialog = CreateDialogWindow(source, run.owner, procedure, param, true);
    run.state = DialogStateOf(run.dialog);
    // A dialog that EndDialog ended during WM_INITDIALOG is never shown.
    if (run.state != nullptr && !run.state->ended) {
        run.state->disabledOwner = std::make_unique<OwnerDisabled>(run.owner);
        ShowWindow(run.dialog, SW_SHOWNORMAL);
    }
    return run;
}

bool Over(const ModalRun& run) { return run.state->ended || run.state->destroyed; }

// Gives the owner back, destroys the dialog and yields its value; window thread.
INT_PTR FinishModal(const ModalRun& run) {
    run.state->onEnd = nullptr;
    run.state->disabledOwner.reset();
    INT_PTR result = run.state->ended ? run.state->result : -1;
    if (!run.state->destroyed) DestroyWindow(run.dialog);
    if (QWidget* owner = WidgetOf(run.owner); owner != nullptr && owner->isVisible()) owner->activateWindow();
    return result;
}

INT_PTR RunOnThisThread(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param) {
    if (QCoreApplication::instance() == nullptr || WindowThreadEnded()) return -1;
    ModalRun run = StartModal(source, owner, procedure, param);
    if (run.state == nullptr) return -1;
    RunningModalDialogs().push_back(run.dialog);
    RunModalLoop([&] { return Over(run); });
    RunningModalDialogs().pop_back();
    return FinishModal(run);
}

INT_PTR RunForOtherThread(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param) {
    auto over = std::make_shared<PendingResult<bool>>();
    ModalRun run;
    RunOnWindowThread([&] {
        run = StartModal(source, owner, procedure, param);
        if (run.state == nullptr) return;
        if (Over(run)) return over->Set(true);
        run.state->onEnd = [over] { over->Set(true); };
    });
    if (run.state == nullptr) return -1;
    over->Wait();
    INT_PTR result = -1;
    RunOnWindowThread([&] { result = FinishModal(run); });
    return result;
}

INT_PTR RunModal(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param) {
    return IsWindowThread() ? RunOnThisThread(source, owner, procedure, param)
                            : RunForOtherThread(source, owner, procedure, param);
}

}  // namespace

HWND ActiveModalDialog() { return RunningModalDialogs().empty() ? nullptr : RunningModalDialogs().back(); }

INT_PTR DialogBoxFromTemplate(const DialogTemplate& source, HWND owner, DLGPROC procedure, LPARAM param) {
    return RunModal(source, owner, procedure, param);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
    const auto* source = static_cast<const DialogTemplate*>(FindModuleResource(instance, RT_DIALOG, templateName));
    return source != nullptr ? RunModal(*source, owner, procedure, param) : -1;
}
