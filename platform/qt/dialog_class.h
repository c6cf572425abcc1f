// The dialog class and what the dialog manager keeps for each dialog it
// created (dialog_class.cpp).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/modal_loop.h"
#include "platform/window_system.h"

// The platform's class name for dialogs.
inline constexpr const char kDialogClassName[] = "#32770";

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

// Registers the dialog class once; false when that fails.
bool EnsureDialogClass();
// Starts keeping state for a new dialog window.
std::shared_ptr<DialogState> AddDialogState(HWND dialog, bool modal);
