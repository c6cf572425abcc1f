// Dialog 105: "Internet IP-Adresse", modeless; its procedure places and
// shows it.
#include <iterator>

#include "res/Templates.h"
#include "res/resource.h"
#include "tools/LookupService.h"

namespace {
constexpr DWORD childStyle = WS_CHILD | WS_VISIBLE;

const DialogItemTemplate items[] = {
    {"Button", IDOK, "Schliessen", childStyle | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 133, 65, 71, 14},
    {"Button", IDC_LOOKUP_START, "Start", childStyle | WS_TABSTOP, 0, 7, 41, 69, 14},
    {"Static", IDC_STATIC, "Hierbei wird die Internet-IP-Adresse herausgefunden,", childStyle | WS_GROUP | SS_LEFT, 0,
     6, 9, 174, 8},
    {"Static", IDC_STATIC, "indem der Text (daher sicherheitstechnisch unbedenklich)",
     childStyle | WS_GROUP | SS_LEFT, 0, 6, 18, 184, 8},
    {"Static", IDC_STATIC, "der Webseite \"" LOOKUP_HOST_NAME "\" ausgelesen wird.", childStyle | WS_GROUP | SS_LEFT,
     0, 6, 27, 176, 8},
    {"Button", IDC_LOOKUP_USE, "als Server", childStyle | WS_TABSTOP, 0, 7, 61, 69, 14},
    {"Edit", IDC_LOOKUP_RESULT, "", childStyle | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 81, 41, 123, 14},
};
}  // namespace

const DialogTemplate lookupDialogTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT,
    0,
    0, 0, 211, 86,
    "Internet IP-Adresse",
    8, FW_NORMAL, FALSE, DEFAULT_CHARSET, "MS Shell Dlg",
    items, static_cast<int>(std::size(items)),
};
