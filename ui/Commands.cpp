#include "ui/Commands.h"

#include "app/AppContext.h"
#include "res/resource.h"
#include "ui/NewWindow.h"

void RunCommand(AppContext& context, WORD id) {
    switch (id) {
        case IDC_CONNECT: context.OnConnectButton(); break;
        case IDC_SEND: context.OnSendButton(); break;
        case IDC_OPEN_STREAM: context.OpenStreamCopy(); break;
        case IDC_OWN_SERVER: context.OnServerButton(); break;
        // Modeless tool dialogs: a new one for every command, none of them kept.
        case IDM_LOOKUP:
            CreateDialogParamA(context.instance, MAKEINTRESOURCEA(IDD_LOOKUP), context.mainWindow, LookupDlgProc, 0);
            break;
        case IDM_SEND_FILE:
            CreateDialogParamA(context.instance, MAKEINTRESOURCEA(IDD_SENDFILE), context.mainWindow, SendFileDlgProc,
                               0);
            break;
        case IDM_NEW_WINDOW: StartFurtherInstance(); break;
        // "Beenden" and "Schliessen": the close starts the exit at once; this
        // call returns into the handling of an already destroyed window.
        case IDM_EXIT: SendMessageA(context.mainWindow, WM_CLOSE, 0, 0); break;
        case IDM_INFO:
            DialogBoxParamA(context.instance, MAKEINTRESOURCEA(IDD_INFO), context.mainWindow, InfoDlgProc, 0);
            break;
        case IDM_HELP: break;  // "Hilfe" has no help to show.
        default: break;
    }
}
