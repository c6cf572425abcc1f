#include "tests/support/TestWindowClass.h"

WORD RegisterTestWindowClass(const char* name, WNDPROC procedure, HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass);
}
