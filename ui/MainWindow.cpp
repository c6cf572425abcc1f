// The main window's procedure: routes each message to its handler.
#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "ui/Commands.h"
#include "ui/FocusMemory.h"
#include "ui/Layout.h"
#include "ui/LookupText.h"
#include "ui/MinimumSize.h"

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return 0;
        case WM_DESTROY:
        case WM_CLOSE:
        case WM_QUIT: PostQuitMessage(0); break;
        case WM_ACTIVATE: KeepFocusOnDeactivation(window, wParam); break;
        case WM_SETFOCUS:
            if (GiveFocusBack(window)) return 0;
            break;
        case WM_SIZE: LayOutMainWindow(app); break;
        case WM_SIZING:
            if (lParam != 0) KeepMinimumSize(wParam, *reinterpret_cast<RECT*>(lParam));
            break;
        case WM_COMMAND: RunCommand(app, LOWORD(wParam)); break;
        case UM_SEND_FILE:
            if (wParam != 0) app.QueueFileSend(reinterpret_cast<const char*>(wParam));
            break;
        case UM_LOOKUP_START: app.StartLookup(); break;
        case UM_LOOKUP_TEXT:
            TakeLookupText(app, reinterpret_cast<const char*>(wParam), reinterpret_cast<HWND>(lParam));
            break;
        case UM_APPEND_LOG:
            app.WriteLogPiece(reinterpret_cast<const char*>(lParam), static_cast<LogKind>(wParam));
            break;
        case UM_APPEND_TRANSFER:
            if (lParam != 0) app.WriteTransfer(*reinterpret_cast<const TransferPiece*>(lParam));
            break;
        default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
