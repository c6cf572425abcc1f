// Clicks by the mouse on Windows. A button gets the mouse messages a click
// makes, at its middle: its own procedure captures the mouse on the press
// and tells its parent on the release, so the handler runs below the
// button's handling of WM_LBUTTONUP, as for the user's click. A menu item
// clicked ends the system's menu loop first, which then posts WM_COMMAND
// for the item: the command's handler runs from the window thread's loop,
// with nothing of the menu below it; so the command is posted here too,
// once the item is found in the bar and can be chosen.
#include "tests/support/Desktop.h"

namespace {

// Whether the bar, or a menu of it, holds the item and it can be chosen.
bool ItemChoosable(HMENU menu, UINT id) {
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & (MF_DISABLED | MF_GRAYED)) == 0;
}

}  // namespace

void ClickByMouse(HWND button) {
    RECT client{};
    if (!GetClientRect(button, &client)) return;
    const LPARAM middle = MAKELPARAM((client.right - client.left) / 2, (client.bottom - client.top) / 2);
    PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageA(button, WM_LBUTTONUP, 0, middle);
}

bool ChooseMenuCommandByMouse(HWND window, UINT id) {
    HMENU bar = GetMenu(window);
    if (bar == nullptr || !ItemChoosable(bar, id)) return false;
    return PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0) != FALSE;
}
