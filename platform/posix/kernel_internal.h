// What the rest of the Linux layer shares with its kernel side.
#pragma once

#include "platform/kernel.h"

// The program's module instance handle (what WinMain receives).
HINSTANCE ModuleInstance();
// Lets writes past the process's file size limit fail instead of ending
// the process; run at the start of every process of the program (the
// layer's init).
void IgnoreFileSizeSignal();
