// Keyboard shortcuts of the input editor and the server field: Ctrl+Return
// sends the input at once, Return in the server field connects or
// disconnects.
#include <atomic>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"

namespace {

// The key flags belong to the window thread alone, but they sit beside flags
// that the worker writes. Read plainly, the two byte tests are merged by the
// optimiser into one word-wide load that also covers those neighbours:
// harmless on the processor, yet the race detector, which instruments the
// load as compiled, reports it as a race with the worker. One byte at a time,
// through atomic_ref, keeps every access to exactly its own flag.
BYTE Read(BYTE& flag) { return std::atomic_ref<BYTE>(flag).load(std::memory_order_relaxed); }
void Write(BYTE& flag, BYTE value) { std::atomic_ref<BYTE>(flag).store(value, std::memory_order_relaxed); }

}  // namespace

bool AppContext::UpdateShortcutKeys(int ctrlState, int returnState) {
    if (ctrlState >= 0) Write(ctrlDown, ctrlState != 0 ? 1 : 0);
    if (returnState >= 0) Write(returnDown, returnState != 0 ? 1 : 0);
    if (Read(ctrlDown) == 1 && Read(returnDown) == 1) {
        // The flags stay set until the chord's character or a key-up clears
        // them.
        SendInput();
        return true;
    }
    return false;
}

bool AppContext::ConsumeShortcutChar(WPARAM /*character*/) {
    if (Read(ctrlDown) == 1 && Read(returnDown) == 1) {
        Write(returnDown, 0);
        Write(ctrlDown, 0);
        return true;
    }
    return false;
}

LRESULT CALLBACK InputEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_CONTROL && app.UpdateShortcutKeys(1, -1)) return 0;
            if (wParam == VK_RETURN && app.UpdateShortcutKeys(-1, 1)) return 0;
            break;
        case WM_KEYUP:
            // A key-up clears its flag before the test, so it never sends.
            if (wParam == VK_CONTROL) app.UpdateShortcutKeys(0, -1);
            if (wParam == VK_RETURN) app.UpdateShortcutKeys(-1, 0);
            break;
        case WM_CHAR:
            // The line feed of a completed chord must not reach the editor.
            if (app.ConsumeShortcutChar(wParam)) return 0;
            break;
        case UM_TAKE_INPUT: return static_cast<LRESULT>(app.QueueInputText());
        case UM_INPUT_SENT: app.FinishPendingText(static_cast<std::uint32_t>(wParam), lParam != 0); return 1;
        case UM_TAKE_FOCUS: SetFocus(window); return 0;
        default: break;
    }
    return CallWindowProcA(app.inputEditPrevProc, window, message, wParam, lParam);
}

LRESULT CALLBACK HostEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR && wParam == '\r') {
        app.OnConnectButton();
        SetFocus(app.inputEdit);
        return 0;
    }
    return CallWindowProcA(app.hostEditPrevProc, window, message, wParam, lParam);
}
