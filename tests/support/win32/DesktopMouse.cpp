// Clicks by the mouse on Windows. A button gets the two mouse messages of a
// click at its middle, one right after the other from a step of their own:
// its procedure captures the mouse on the press and tells its parent on the
// release, so the handler runs below the button's handling of WM_LBUTTONUP,
// as for the user's click. (Posted apart, a window of another program coming
// up in between would take the capture, and the release would click
// nothing.) A menu item clicked ends the system's menu loop first, which then
// posts WM_COMMAND for the item: the command's handler runs from the window
// thread's loop with nothing of the menu below it; so the command is posted
// here too, once the item is found in the bar and can be chosen.
#include "tests/support/Desktop.h"

namespace {

// Whether the bar, or a menu of it, holds the item and it can be chosen.
bool ItemChoosable(HMENU menu, UINT id) {
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & (MF_DISABLED | MF_GRAYED)) == 0;
}

}  // namespace

void ClickByMouse(HWND button) {
    OnWindowThreadAfter(0, [button] {
        RECT client{};
        if (!IsWindow(button) || !GetClientRect(button, &client)) return;
        const LPARAM middle = MAKELPARAM((client.right - client.left) / 2, (client.bottom - client.top) / 2);
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        if (IsWindow(button)) SendMessageA(button, WM_LBUTTONUP, 0, middle);
    });
}

bool ChooseMenuCommandByMouse(HWND window, UINT id) {
    HMENU bar = GetMenu(window);
    if (bar == nullptr || !ItemChoosable(bar, id)) return false;
    return PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0) != FALSE;
}
