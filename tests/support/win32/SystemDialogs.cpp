#include "tests/support/win32/SystemDialogs.h"

#include <dlgs.h>

#include <cstring>

namespace {

bool ShownDialogOfThisProcess(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    return process == GetCurrentProcessId() && IsWindowVisible(window) &&
           GetClassNameA(window, className, sizeof className) > 0 && std::strcmp(className, "#32770") == 0;
}

bool InThisProgram(LONG_PTR address) {
    HMODULE module = nullptr;
    return address != 0 &&
           GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(address), &module) &&
           module == GetModuleHandleA(nullptr);
}

bool IsMessageBox(HWND window) {
    return ShownDialogOfThisProcess(window) && GetDlgItem(window, kMessageBoxTextId) != nullptr &&
           !InThisProgram(GetWindowLongPtrA(window, DWLP_DLGPROC));
}

bool IsFileDialog(HWND window) {
    return ShownDialogOfThisProcess(window) && FileNameField(window) != nullptr && GetDlgItem(window, IDOK) != nullptr;
}

BOOL CALLBACK CollectBox(HWND window, LPARAM found) {
    if (IsMessageBox(window)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

BOOL CALLBACK FindFileDialog(HWND window, LPARAM found) {
    if (!IsFileDialog(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

}  // namespace

std::vector<HWND> OpenMessageBoxWindows() {
    std::vector<HWND> boxes;
    EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

HWND OpenFileDialogWindow() {
    HWND dialog = nullptr;
    EnumWindows(FindFileDialog, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

HWND FileNameField(HWND dialog) {
    if (HWND combo = GetDlgItem(dialog, cmb13)) return combo;
    return GetDlgItem(dialog, edt1);
}
