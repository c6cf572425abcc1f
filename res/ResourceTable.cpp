// The program's resource section: the menu, the dialogs and the icon, found
// by the window system through the program's instance.
#include <iterator>

#include "platform/window_system.h"
#include "res/Templates.h"
#include "res/resource.h"

namespace {
const ResourceEntry entries[] = {
    {RT_GROUP_ICON, IDI_MAIN, &mainIconTemplate},
    {RT_MENU, IDR_MAINMENU, &mainMenuTemplate},
    {RT_DIALOG, IDD_INFO, &infoDialogTemplate},
    {RT_DIALOG, IDD_SENDFILE, &sendFileDialogTemplate},
    {RT_DIALOG, IDD_LOOKUP, &lookupDialogTemplate},
};
}  // namespace

const ModuleResources moduleResources = {entries, static_cast<int>(std::size(entries))};
