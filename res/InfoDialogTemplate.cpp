// Dialog 103: the modal "Info" box.
#include <iterator>

#include "res/Templates.h"
#include "res/resource.h"

namespace {
const DialogItemTemplate items[] = {
    {"Button", IDOK, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 35, 39, 50, 14},
    {"Static", IDC_STATIC, "Kestrune Version 2, TCP", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 6, 111, 9},
    {"Static", IDC_STATIC, "TCP-Client und -Server", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 18, 111, 9},
};
}  // namespace

const DialogTemplate infoDialogTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
    0,
    0, 0, 125, 60,
    "Info",
    8, FW_NORMAL, FALSE, DEFAULT_CHARSET, "MS Shell Dlg",
    items, static_cast<int>(std::size(items)),
};
