// A text from a lookup dialog to the main window (UM_LOOKUP_TEXT).
#pragma once

#include "platform/window_system.h"

class AppContext;

// "-1" and null only register the sending dialog as the one that receives
// the lookup's texts; any other text, an empty one too, goes into the
// server name field first.
void TakeLookupText(AppContext& context, const char* text, HWND dialog);
