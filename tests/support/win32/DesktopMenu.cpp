// The menu bar on Windows: the window's menu, and the WM_COMMAND the system
// sends for a chosen item (its id, notification code 0, no control).
#include "tests/support/Desktop.h"

namespace {

std::vector<MenuEntry> EntriesOf(HMENU menu) {
    std::vector<MenuEntry> entries;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuEntry entry;
        char text[256] = {};
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = sizeof text;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item)) continue;
        entry.separator = (item.fType & MFT_SEPARATOR) != 0;
        if (!entry.separator) entry.text = text;
        if (item.hSubMenu != nullptr) {
            entry.items = EntriesOf(item.hSubMenu);
        } else {
            entry.id = item.wID;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

bool ChooseMenuCommand(HWND window, UINT id) {
    HWND top = GetAncestor(window, GA_ROOT);
    HMENU menu = GetMenu(top);
    const UINT state = menu != nullptr ? GetMenuState(menu, id, MF_BYCOMMAND) : static_cast<UINT>(-1);
    // The user cannot choose an item the bar lacks or shows greyed.
    if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) != 0) return false;
    SendMessageA(top, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
}

std::vector<MenuEntry> MenuBarOf(HWND window) {
    HMENU menu = GetMenu(GetAncestor(window, GA_ROOT));
    return menu != nullptr ? EntriesOf(menu) : std::vector<MenuEntry>();
}
