// The main window's command table: buttons and menu items by id.
#pragma once

#include "platform/window_system.h"

class AppContext;

// Runs the action of a WM_COMMAND id (the low word of wParam). Ids the
// table does not list, and "Hilfe", do nothing.
void RunCommand(AppContext& context, WORD id);
