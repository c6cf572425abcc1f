// The sixteen controls of the main window, their font, and the worker start.
#include "app/AppContext.h"
#include "res/resource.h"

namespace {

// One row of the main window's control table: where a control's handle goes
// and how it is created.
struct ControlRow {
    HWND AppContext::*field;
    LPCSTR className;
    LPCSTR text;
    DWORD style;
    int id;
    bool inStatusGroup;  // the four labels are children of the group box
    int textLimit;       // 0: the control's default limit
    int x;
    int y;
    int width;
    int height;
};

constexpr DWORD childStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD multiLineEditStyle =
    childStyle | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

// Which controls get the font, in this order.
constexpr HWND AppContext::*fontOrder[] = {
    &AppContext::serverButton,    &AppContext::streamButton,  &AppContext::connectButton, &AppContext::portEdit,
    &AppContext::portCaption,     &AppContext::hostEdit,      &AppContext::hostCaption,   &AppContext::inputEdit,
    &AppContext::logView,         &AppContext::closeButton,   &AppContext::sendButton,    &AppContext::statusGroup,
    &AppContext::serverNameLabel, &AppContext::portInfoLabel, &AppContext::receivedLabel, &AppContext::sentLabel,
};

}  // namespace

void AppContext::CreateControls() {
    RECT outer = {};
    GetWindowRect(mainWindow, &outer);
    const int W = outer.right - outer.left;
    const int H = outer.bottom - outer.top;

    // Provisional rectangles for the small start size; the first layout
    // replaces them all.
    const ControlRow controls[] = {
        {&AppContext::hostCaption, "Static", "Servername/IP-Adresse", childStyle, 0, false, 0, 4, 5, 120, 15},
        {&AppContext::hostEdit, "RichEdit", "", childStyle | WS_BORDER, 0, false, 348, 125, 2, W - 248, 21},
        {&AppContext::portCaption, "Static", "Port", childStyle, 0, false, 0, 4, 30, 120, 15},
        {&AppContext::portEdit, "RichEdit", "80", childStyle | WS_BORDER | ES_CENTER | ES_DISABLENOSCROLL, 0, false,
         5, 125, 25, 60, 21},
        {&AppContext::connectButton, "Button", "Verbinden", childStyle, IDC_CONNECT, false, 0, W - 120, 2, 110, 20},
        {&AppContext::inputEdit, "RichEdit", "", multiLineEditStyle, 0, false, 0, 2, 50, W - 124, 80},
        {&AppContext::logView, "RichEdit", "", multiLineEditStyle | ES_READONLY, 0, false, 0, 2, 134, W - 12,
         H - 244},
        {&AppContext::closeButton, "Button", "Schliessen", childStyle, IDM_EXIT, false, 0, W - 120, H - 78, 118, 76},
        {&AppContext::sendButton, "Button", "Senden", childStyle, IDC_SEND, false, 0, W - 120, 52, 110, 20},
        {&AppContext::streamButton, "Button", "Streamdatei öffnen", childStyle, IDC_OPEN_STREAM, false, 0,
         W - 120, 75, 110, 20},
        {&AppContext::serverButton, "Button", "eigenen Server erstellen", childStyle, IDC_OWN_SERVER, false, 0,
         W - 210, 25, 200, 20},
        {&AppContext::statusGroup, "Button", "Status : keine Verbindung", childStyle | BS_GROUPBOX, 0, false, 0, 2,
         H - 78, W - 130, 76},
        {&AppContext::serverNameLabel, "Static", "Servername :", childStyle, 0, true, 0, 20, H - 90, 300, 15},
        {&AppContext::portInfoLabel, "Static", "Port              : ", childStyle, 0, true, 0, 20, H - 75, 200, 15},
        {&AppContext::receivedLabel, "Static", "empfangene Bytes : ", childStyle, 0, true, 0, 20, H - 60, 200, 15},
        {&AppContext::sentLabel, "Static", "gesendete Bytes  : ", childStyle, 0, true, 0, 250, H - 60, 200, 15},
    };

    for (const ControlRow& row : controls) {
        HWND control = CreateWindowExA(0, row.className, row.text, row.style, row.x, row.y, row.width,
                                       row.height, row.inStatusGroup ? statusGroup : mainWindow,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
        this->*row.field = control;
        if (row.textLimit != 0) SendMessageA(control, EM_LIMITTEXT, row.textLimit, 0);
        ShowWindow(control, SW_SHOW);
        UpdateWindow(control);
    }

    // One font for all, never deleted: it lives as long as the controls.
    HFONT font = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH, "Arial");
    for (HWND AppContext::*field : fontOrder) {
        SendMessageA(this->*field, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        UpdateWindow(this->*field);
    }

    EnableConnectionControls(0);

    ShowWindow(mainWindow, SW_SHOW);
    UpdateWindow(mainWindow);
    SendMessageA(mainWindow, WM_PAINT, 0, 0);
    SetFocus(hostEdit);

    workerRunning = 1;
    workerThread = CreateThread(nullptr, 0, WorkerThread, nullptr, 0, nullptr);

    // Subclassed only now, after the worker runs.
    inputEditPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputEditProc)));
    hostEditPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hostEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostEditProc)));
}
