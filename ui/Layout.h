// The main window's layout, run on every WM_SIZE.
#pragma once

class AppContext;

// Places the sixteen controls for the main window's current outer rectangle
// and updates the window. Until the window handle is stored it moves nothing.
void LayOutMainWindow(AppContext& context);
