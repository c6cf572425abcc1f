#include "ui/StartUp.h"

#include "app/AppContext.h"
#include "res/resource.h"
#include "ui/StartPosition.h"

void OpenMainWindow(AppContext& context, HINSTANCE instance) {
    context.instance = instance;

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_MAIN));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The menu colour: the value is a system colour index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
    windowClass.lpszClassName = kMainWindowClass;
    RegisterClassExA(&windowClass);

    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const POINT start = StartPosition(desktop);

    context.mainWindow = CreateWindowExA(0, kMainWindowClass, kMainWindowClass, WS_OVERLAPPEDWINDOW, start.x, start.y,
                                         80, 80, GetDesktopWindow(), nullptr, instance, nullptr);
    ShowWindow(context.mainWindow, SW_SHOW);

    InitCommonControls();
    OleInitialize(nullptr);
    // Registers the "RichEdit" class; kept loaded for the program's life.
    LoadLibraryA("Riched32.dll");

    context.CreateControls();
    MoveWindow(context.mainWindow, start.x, start.y, 600, 400, TRUE);
    // All of it drawn anew at its real size: the move can leave a control
    // that had painted itself in the small start window showing the bits
    // copied over it ("Verbinden" blank under Wine).
    RedrawWindow(context.mainWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void RunMessageLoop() {
    MSG message;
    // 0 is the quit message; -1, a failed call, must not spin for ever.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
