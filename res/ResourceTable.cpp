// The program's resource section: the menu, the dialogs and the icon, found
// by the window system through the program's instance.
#include "platform/window_system.h"

namespace {
const ResourceEntry entries[] = {
    {nullptr, 0, nullptr},
};
}  // namespace

const ModuleResources moduleResources = {entries, 0};
