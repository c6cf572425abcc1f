// Finding windows and reading dialogs on Windows: the process's top-level
// windows, and a dialog's controls of the class "Static".
#include "tests/support/Desktop.h"

namespace {

struct Search {
    const char* caption;  // null: every caption
    std::vector<HWND> found;
};

BOOL CALLBACK Consider(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        (search->caption == nullptr || WindowText(window) == search->caption)) {
        search->found.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK AddStatic(HWND control, LPARAM data) {
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    const LONG type = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
    // An icon's or picture's static names its image, not a text.
    if (lstrcmpiA(className, "Static") == 0 && type != SS_ICON && type != SS_BITMAP) {
        reinterpret_cast<std::vector<std::string>*>(data)->push_back(WindowText(control));
    }
    return TRUE;
}

}  // namespace

std::vector<HWND> VisibleWindowsTitled(const char* caption) {
    Search search{caption, {}};
    EnumWindows(Consider, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<std::string> StaticTexts(HWND dialog) {
    std::vector<std::string> texts;
    EnumChildWindows(dialog, AddStatic, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

RECT PlacementInParent(HWND window) {
    RECT placed{};
    GetWindowRect(window, &placed);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&placed), 2);
    return placed;
}

std::vector<HWND> VisibleTopLevelWindows() {
    Search search{nullptr, {}};
    EnumWindows(Consider, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
