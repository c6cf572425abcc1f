// The resource templates that the resource table lists, one per file.
#pragma once

#include "platform/window_system.h"

extern const MenuTemplate mainMenuTemplate;
extern const IconGroupTemplate mainIconTemplate;
extern const DialogTemplate infoDialogTemplate;
extern const DialogTemplate sendFileDialogTemplate;
extern const DialogTemplate lookupDialogTemplate;
