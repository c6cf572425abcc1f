// What the dialog manager keeps for each dialog it created.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/modal_loop.h"
#include "platform/qt/resource_templates.h"
#include "platform/window_system.h"

// The platform's class name for dialogs.
inline constexpr const char dialogClassName[] = "#32770";

struct DialogState {
    bool modal = false;
    bool ended = false;
    bool destroyed = false;
    INT_PTR result = 0;
    // A modal dialog's owner, disabled while it runs.
    std::unique_ptr<OwnerDisabled> disabledOwner;
    // The template's controls in template order, which is the tab order.
    std::vector<HWND> controls;
    // Told when the dialog ends or is destroyed (a thread waiting for it).
    std::function<void()> onEnd;
};

// Marks the dialog ended or destroyed and tells whoever waits for it.
void NotifyDialogEnd(DialogState& state);

// The state of a dialog of the manager; null for any other window and for a
// dialog that has been destroyed. Window thread only.
std::shared_ptr<DialogState> DialogStateOf(HWND dialog);

// Creates a dialog from its template on the window thread: the window, its
// controls in the dialog font, then WM_INITDIALOG with param (focus to the
// first tab stop when the procedure returns TRUE). Null on failure.
HWND CreateDialogWindow(const DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM param, bool modal);

// Registers the dialog class once; false when that fails.
bool EnsureDialogClass();
// Starts keeping state for a new dialog window.
std::shared_ptr<DialogState> AddDialogState(HWND dialog, bool modal);

// The modal dialog whose loop runs innermost, null when none runs.
HWND ActiveModalDialog();
// Return, Escape and Tab in a running modal dialog (the core's key path asks
// this first); true when the key was taken.
bool ModalDialogKey(HWND focus, int virtualKey, bool keyDown);
