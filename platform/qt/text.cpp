// Window texts, through WM_GETTEXT / WM_SETTEXT as on the platform, so a
// subclass procedure sees them. Texts are UTF-8 bytes (the layer's code page).
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_table.h"

int GetWindowTextLengthA(HWND window) {
    return OnWindowThread<int>(0, [=] {
        if (!WindowObjectOf(window)) return 0;
        return static_cast<int>(SendMessageHere(window, WM_GETTEXTLENGTH, 0, 0));
    });
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return OnWindowThread<int>(0, [=] {
        buffer[0] = '\0';
        if (!WindowObjectOf(window)) return 0;
        return static_cast<int>(
            SendMessageHere(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
    });
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    return OnWindowThread<BOOL>(FALSE, [=] {
        if (!WindowObjectOf(window)) return FALSE;
        return SendMessageHere(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
    });
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return OnWindowThread<UINT>(0, [=] {
        buffer[0] = '\0';
        HWND item = GetDlgItem(dialog, id);
        return item ? static_cast<UINT>(GetWindowTextA(item, buffer, size)) : 0u;
    });
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    return OnWindowThread<BOOL>(FALSE, [=] {
        HWND item = GetDlgItem(dialog, id);
        return item ? SetWindowTextA(item, text) : FALSE;
    });
}
