// The program's start-up and message loop, the pieces of WinMain.
#pragma once

#include "platform/window_system.h"

class AppContext;

inline constexpr char kMainWindowClass[] = "Kestrune.2";

// Registers the window class, opens the main window centred on the desktop,
// initialises the common controls, OLE and the rich-edit library, creates
// the controls (which starts the worker) and gives the window its 600 x 400
// size, which runs the first layout.
void OpenMainWindow(AppContext& context, HINSTANCE instance);

// Gets, translates and dispatches the thread's messages until the quit
// message arrives.
void RunMessageLoop();
