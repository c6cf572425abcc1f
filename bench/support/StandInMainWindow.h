// A stand-in for the main window in the log benchmarks: it writes the log
// pieces handed to it (UM_APPEND_LOG, UM_APPEND_TRANSFER), as the main
// window does, and leaves everything else to the default procedure.
#pragma once

#include "platform/window_system.h"

// Creates a stand-in main window of 600 x 400 (its class registered on the
// first call, the rich-edit library loaded with it), shows it and makes it
// app.mainWindow.
HWND OpenStandInMainWindow();
