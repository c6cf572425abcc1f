// The buttons of the open message box on Windows: the shown "Button"
// controls of the system's MessageBoxA dialog (class "#32770", its text in
// the static control 0xFFFF, its dialog procedure the system's).
#include <cstring>

#include "tests/support/Desktop.h"

namespace {

constexpr int kMessageBoxTextId = 0xFFFF;

bool HasClass(HWND window, const char* name) {
    char className[16] = {};
    return GetClassNameA(window, className, sizeof className) > 0 && lstrcmpiA(className, name) == 0;
}

bool InThisProgram(LONG_PTR address) {
    HMODULE module = nullptr;
    return address != 0 &&
           GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(address), &module) &&
           module == GetModuleHandleA(nullptr);
}

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && HasClass(window, "#32770") &&
        GetDlgItem(window, kMessageBoxTextId) != nullptr && !InThisProgram(GetWindowLongPtrA(window, DWLP_DLGPROC))) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CountButton(HWND control, LPARAM count) {
    if (IsWindowVisible(control) && HasClass(control, "Button")) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

int MessageBoxButtonCount() {
    HWND box = nullptr;
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
    int count = 0;
    if (box != nullptr) EnumChildWindows(box, CountButton, reinterpret_cast<LPARAM>(&count));
    return count;
}
