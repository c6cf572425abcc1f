// Dialog 104: "Datei senden", modeless; its procedure places and shows it.
#include <iterator>

#include "res/Templates.h"
#include "res/resource.h"

namespace {
const DialogItemTemplate items[] = {
    {"Edit", IDC_FILE_PATH, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 19, 242, 14},
    {"Button", IDC_SEND_FILE, "Senden", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 165, 37, 84, 14},
    {"Button", IDC_BROWSE, "Datei auswählen", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 7, 37, 84, 14},
    // A plain push button: the dialog has no default button.
    {"Button", IDOK, "Schliessen", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 165, 57, 84, 14},
    {"Static", IDC_STATIC, "Datei senden:", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 8, 46, 8},
};
}  // namespace

const DialogTemplate sendFileDialogTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT,
    0,
    0, 0, 256, 78,
    "Datei senden",
    8, FW_NORMAL, FALSE, DEFAULT_CHARSET, "MS Shell Dlg",
    items, static_cast<int>(std::size(items)),
};
