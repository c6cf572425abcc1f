// On X11 the window manager's close request reaches a window whatever its
// state: it is the close from outside too.
#include "tests/support/Desktop.h"

bool RequestCloseFromOutside(HWND window, std::string* error) { return RequestClose(window, error); }
