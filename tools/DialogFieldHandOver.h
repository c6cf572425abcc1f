// Handing what a tool dialog's field holds to the window that owns it.
#pragma once

#include "platform/window_system.h"

// Reads field (at most Size - 1 characters) and sends it to the dialog's
// owner as message's WPARAM; the text lives only as long as that call.
template <int Size>
void HandFieldToOwner(HWND dialog, int field, UINT message, LPARAM lParam) {
    char text[Size] = {};
    GetDlgItemTextA(dialog, field, text, Size);
    SendMessageA(GetParent(dialog), message, reinterpret_cast<WPARAM>(text), lParam);
}
