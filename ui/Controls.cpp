// The sixteen controls of the main window, their font, and the worker start.
#include "app/AppContext.h"
#include "res/resource.h"
#include "ui/LayoutTable.h"

namespace {

// One row of the main window's control table, in creation order: where a
// control's handle goes and what it is. Where it goes is the layout's.
struct ControlRow {
    HWND AppContext::*field;
    LPCSTR className;
    LPCSTR text;
    DWORD style;
    int id;
    int textLimit;  // 0: the control's default limit
};

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD kMultiLineEditStyle =
    kChildStyle | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

constexpr ControlRow kControlRows[] = {
    {&AppContext::hostCaption, "Static", "Servername/IP-Adresse", kChildStyle, 0, 0},
    {&AppContext::hostEdit, "RichEdit", "", kChildStyle | WS_BORDER, 0, 348},
    {&AppContext::portCaption, "Static", "Port", kChildStyle, 0, 0},
    {&AppContext::portEdit, "RichEdit", "80", kChildStyle | WS_BORDER | ES_CENTER | ES_DISABLENOSCROLL, 0, 5},
    {&AppContext::connectButton, "Button", "Verbinden", kChildStyle, IDC_CONNECT, 0},
    {&AppContext::inputEdit, "RichEdit", "", kMultiLineEditStyle, 0, 0},
    {&AppContext::logView, "RichEdit", "", kMultiLineEditStyle | ES_READONLY, 0, 0},
    {&AppContext::closeButton, "Button", "Schliessen", kChildStyle, IDM_EXIT, 0},
    {&AppContext::sendButton, "Button", "Senden", kChildStyle, IDC_SEND, 0},
    {&AppContext::streamButton, "Button", "Streamdatei öffnen", kChildStyle, IDC_OPEN_STREAM, 0},
    {&AppContext::serverButton, "Button", "eigenen Server erstellen", kChildStyle, IDC_OWN_SERVER, 0},
    {&AppContext::statusGroup, "Button", "Status : keine Verbindung", kChildStyle | BS_GROUPBOX, 0, 0},
    {&AppContext::serverNameLabel, "Static", "Servername :", kChildStyle, 0, 0},
    {&AppContext::portInfoLabel, "Static", "Port              : ", kChildStyle, 0, 0},
    {&AppContext::receivedLabel, "Static", "empfangene Bytes : ", kChildStyle, 0, 0},
    {&AppContext::sentLabel, "Static", "gesendete Bytes  : ", kChildStyle, 0, 0},
};

// Where the layout puts a control at the window's present size.
const ControlPlacement& PlacementOf(const MainWindowLayout& layout, HWND AppContext::*field) {
    for (const ControlPlacement& placement : layout) {
        if (placement.control == field) return placement;
    }
    return layout.front();  // every control has its row: the layout's test holds them to it
}

}  // namespace

void AppContext::CreateControls() {
    RECT outer = {};
    GetWindowRect(mainWindow, &outer);
    // Created where the layout puts them at the start size; the first real
    // layout follows with the window's move to its size.
    const MainWindowLayout layout = LayoutFor(outer.right - outer.left, outer.bottom - outer.top);

    for (const ControlRow& row : kControlRows) {
        const ControlPlacement& at = PlacementOf(layout, row.field);
        HWND control = CreateWindowExA(0, row.className, row.text, row.style, at.x, at.y, at.width, at.height,
                                       at.inStatusGroup ? statusGroup : mainWindow,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
        this->*row.field = control;
        if (row.textLimit != 0) SendMessageA(control, EM_LIMITTEXT, row.textLimit, 0);
        ShowWindow(control, SW_SHOW);
        UpdateWindow(control);
    }

    // One font for all, never deleted: it lives as long as the controls.
    HFONT font = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH, "Arial");
    for (const ControlRow& row : kControlRows) {
        SendMessageA(this->*row.field, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        UpdateWindow(this->*row.field);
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
    hostEditPrevProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hostEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostEditProc)));
}
