// The modeless dialog "Internet IP-Adresse": starts the lookup, shows its
// progress and result, and hands an address to the main window.
#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "res/resource.h"
#include "tools/DialogFieldHandOver.h"
#include "tools/DialogPlacement.h"
#include "tools/ToolDialogEnd.h"

namespace {

// Texts handed on with "als Server": at most 29 characters and the NUL.
constexpr int kServerTextSize = 30;

// Around the middle of the screen; then the dialog makes itself the one
// that receives the lookup's texts.
void PlaceAndRegister(HWND dialog) {
    const RECT desktop = DesktopRectangle();
    ShowToolDialog(dialog, desktop, static_cast<int>(desktop.right * 0.5) - 150);
    static const char registerOnly[] = "-1";
    SendMessageA(GetParent(dialog), UM_LOOKUP_TEXT, reinterpret_cast<WPARAM>(registerOnly),
                 reinterpret_cast<LPARAM>(dialog));
}

}  // namespace

INT_PTR CALLBACK LookupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (EndToolDialogOn(dialog, message, wParam)) return 0;
    switch (message) {
        case WM_INITDIALOG: PlaceAndRegister(dialog); return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_LOOKUP_START: SendMessageA(GetParent(dialog), UM_LOOKUP_START, 0, 0); break;
                case IDC_LOOKUP_USE:
                    HandFieldToOwner<kServerTextSize>(dialog, IDC_LOOKUP_RESULT, UM_LOOKUP_TEXT,
                                                      reinterpret_cast<LPARAM>(dialog));
                    break;
                default: break;
            }
            return 0;
        case UM_LOOKUP_TEXT: {
            const char* text = reinterpret_cast<const char*>(wParam);
            SetDlgItemTextA(dialog, IDC_LOOKUP_RESULT, text != nullptr ? text : "");
            return 0;
        }
        default: return 0;
    }
}
