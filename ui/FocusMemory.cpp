// The system gives the focus to a reactivated window itself, not to the
// control that had it, so without this the user's typing after switching back
// would go nowhere (a dialog's manager does the same for its controls).
#include "ui/FocusMemory.h"

namespace {

// The main window's control that had the focus; window thread only.
HWND keptFocus = nullptr;

}  // namespace

void KeepFocusOnDeactivation(HWND window, WPARAM wParam) {
    if (LOWORD(wParam) != WA_INACTIVE) return;
    const HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) == window) keptFocus = focus;
}

bool GiveFocusBack(HWND window) {
    if (keptFocus == nullptr || !IsWindow(keptFocus) || GetParent(keptFocus) != window || !IsWindowEnabled(keptFocus)) {
        return false;
    }
    SetFocus(keptFocus);
    return true;
}
