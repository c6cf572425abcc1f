#include "ui/Commands.h"

#include "app/AppContext.h"
#include "res/resource.h"
#include "ui/NewWindow.h"

void RunCommand(WORD id) {
    switch (id) {
    case IDC_CONNECT: app.OnConnectButton(); break;
    case IDC_SEND: app.OnSendButton(); break;
    case IDC_OPEN_STREAM: app.OpenStreamCopy(); break;
    case IDC_OWN_SERVER: app.OnServerButton(); break;
    // Modeless tool dialogs: a new one for every command, none of them kept.
    case IDM_LOOKUP:
        CreateDialogParamA(app.instance, MAKEINTRESOURCEA(IDD_LOOKUP), app.mainWindow, LookupDlgProc, 0);
        break;
    case IDM_SEND_FILE:
        CreateDialogParamA(app.instance, MAKEINTRESOURCEA(IDD_SENDFILE), app.mainWindow, SendFileDlgProc, 0);
        break;
    case IDM_NEW_WINDOW: StartFurtherInstance(); break;
    // "Beenden" and "Schliessen": the close starts the exit at once; this
    // call returns into the handling of an already destroyed window.
    case IDM_EXIT: SendMessageA(app.mainWindow, WM_CLOSE, 0, 0); break;
    case IDM_INFO:
        DialogBoxParamA(app.instance, MAKEINTRESOURCEA(IDD_INFO), app.mainWindow, InfoDlgProc, 0);
        break;
    case IDM_HELP: break;  // "Hilfe" has no help to show.
    default: break;
    }
}
