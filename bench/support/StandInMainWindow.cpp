#include "bench/support/StandInMainWindow.h"

#include "app/AppContext.h"
#include "app/PrivateMessages.h"

namespace {

constexpr char kClassName[] = "KestruneBenchWindow";

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case UM_APPEND_LOG:
            app.WriteLogPiece(reinterpret_cast<const char*>(lParam), static_cast<LogKind>(wParam));
            return 0;
        case UM_APPEND_TRANSFER: app.WriteTransfer(*reinterpret_cast<const TransferPiece*>(lParam)); return 0;
        default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

HWND OpenStandInMainWindow() {
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = StandInProc;
        windowClass.lpszClassName = kClassName;
        RegisterClassExA(&windowClass);
        LoadLibraryA("Riched32.dll");
        return true;
    }();
    (void)registered;
    app.mainWindow = CreateWindowExA(0, kClassName, "Bench", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                                     nullptr, nullptr);
    ShowWindow(app.mainWindow, SW_SHOW);
    return app.mainWindow;
}
