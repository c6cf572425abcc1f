// The buttons of the open message box on Windows: the shown "Button"
// controls of the system's MessageBoxA dialog (class "#32770", its text in
// the static control 0xFFFF, its dialog procedure the system's).
#include "tests/support/Desktop.h"
#include "tests/support/win32/SystemDialogs.h"

namespace {

BOOL CALLBACK CountButton(HWND control, LPARAM count) {
    char className[16] = {};
    if (IsWindowVisible(control) && GetClassNameA(control, className, sizeof className) > 0 &&
        lstrcmpiA(className, "Button") == 0) {
        ++*reinterpret_cast<int*>(count);
    }
    return TRUE;
}

}  // namespace

int MessageBoxButtonCount() {
    const std::vector<HWND> boxes = OpenMessageBoxWindows();
    int count = 0;
    if (!boxes.empty()) EnumChildWindows(boxes.front(), CountButton, reinterpret_cast<LPARAM>(&count));
    return count;
}
