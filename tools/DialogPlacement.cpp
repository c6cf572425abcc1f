#include "tools/DialogPlacement.h"

RECT DesktopRectangle() {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    return desktop;
}

void ShowToolDialog(HWND dialog, const RECT& desktop, int left) {
    const int top = static_cast<int>(desktop.bottom * 0.5) - 80;
    SetWindowPos(dialog, HWND_NOTOPMOST, left, top, 10, 10, SWP_NOSIZE);
    ShowWindow(dialog, SW_SHOW);
}
