#include "tests/support/TestControls.h"

#include "app/AppContext.h"
#include "tests/support/AppendLogHandOver.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr char kClassName[] = "KestruneTestControlsWindow";

HWND Child(HWND parent, const char* className, const char* text, DWORD style) {
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20, parent, nullptr, nullptr,
                           nullptr);
}

}  // namespace

TestControls::TestControls() {
    RegisterTestWindowClass(kClassName, StandInMainWindowProc);
    LoadLibraryA("Riched32.dll");
    window =
        CreateWindowExA(0, kClassName, "Test", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    app.mainWindow = window;
    app.inputEdit = Child(window, "RichEdit", "", ES_MULTILINE);
    app.logView = Child(window, "RichEdit", "", ES_MULTILINE | ES_READONLY);
    app.hostCaption = Child(window, "Static", "Servername/IP-Adresse", 0);
    app.hostEdit = Child(window, "RichEdit", "", 0);
    app.portCaption = Child(window, "Static", "Port", 0);
    app.portEdit = Child(window, "RichEdit", "", 0);
    app.connectButton = Child(window, "Button", "Verbinden", BS_PUSHBUTTON);
    app.statusGroup = Child(window, "Button", "Status : keine Verbindung", BS_GROUPBOX);
    app.serverNameLabel = Child(window, "Static", "Servername : ", 0);
    app.portInfoLabel = Child(window, "Static", "Port : ", 0);
    app.receivedLabel = Child(window, "Static", "empfangene Bytes : 0", 0);
    app.sentLabel = Child(window, "Static", "gesendete Bytes  :  0", 0);
    app.closeButton = Child(window, "Button", "Schliessen", BS_PUSHBUTTON);
    app.sendButton = Child(window, "Button", "Senden", BS_PUSHBUTTON);
    app.streamButton = Child(window, "Button", "Streamdatei öffnen", BS_PUSHBUTTON);
    app.serverButton = Child(window, "Button", "eigenen Server erstellen", BS_PUSHBUTTON);
    ShowWindow(window, SW_SHOW);
}

TestControls::~TestControls() {
    DestroyWindow(window);
    app.mainWindow = app.inputEdit = app.logView = app.hostCaption = app.hostEdit = app.portCaption = app.portEdit =
        app.connectButton = app.statusGroup = app.serverNameLabel = app.portInfoLabel = app.receivedLabel =
            app.sentLabel = app.closeButton = app.sendButton = app.streamButton = app.serverButton = nullptr;
}

std::vector<TestControls::Named> TestControls::All() const {
    return {
        {"inputEdit", app.inputEdit},
        {"logView", app.logView},
        {"hostCaption", app.hostCaption},
        {"hostEdit", app.hostEdit},
        {"portCaption", app.portCaption},
        {"portEdit", app.portEdit},
        {"connectButton", app.connectButton},
        {"statusGroup", app.statusGroup},
        {"serverNameLabel", app.serverNameLabel},
        {"portInfoLabel", app.portInfoLabel},
        {"receivedLabel", app.receivedLabel},
        {"sentLabel", app.sentLabel},
        {"closeButton", app.closeButton},
        {"sendButton", app.sendButton},
        {"streamButton", app.streamButton},
        {"serverButton", app.serverButton},
    };
}

void TestControls::SetServerConnectionUp() const {
    app.active = 1;
    app.serverMode = 1;
    app.fileSendActive = 1;
    app.EnableConnectionControls(1);
    SetWindowTextA(app.connectButton, "Trennen");
}
