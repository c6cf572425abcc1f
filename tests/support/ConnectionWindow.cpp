#include "tests/support/ConnectionWindow.h"

#include <vector>

#include "tests/support/AppendLogHandOver.h"
#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr char kWindowClass[] = "KestruneConnectionTest";

LRESULT CALLBACK StandInWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandAppendLogToApp(message, wParam, lParam)) return 0;
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
            case 5001: app.OnConnectButton(); break;
            case 5002: app.OnSendButton(); break;
            case 5004: app.OnServerButton(); break;
            default: break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND Control(const char* className, const char* text, DWORD style, int id, int x, int y, int width, int height,
             HWND parent) {
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), app.instance, nullptr);
}

}  // namespace

void ConnectionWindowTest::SetUp() {
    directory_ = std::make_unique<TempCurrentDir>();

    app.instance = GetModuleHandleA(nullptr);
    RegisterTestWindowClass(kWindowClass, StandInWindowProc, app.instance);
    LoadLibraryA("Riched32.dll");

    app.mainWindow = CreateWindowExA(0, kWindowClass, "Kestrune.2", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400,
                                     GetDesktopWindow(), nullptr, app.instance, nullptr);
    ASSERT_NE(app.mainWindow, nullptr);
    const HWND main = app.mainWindow;
    const DWORD multiLine = WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    app.hostCaption = Control("Static", "Servername/IP-Adresse", 0, 0, 4, 5, 120, 15, main);
    app.hostEdit = Control("RichEdit", "", WS_BORDER, 0, 125, 2, 350, 21, main);
    SendMessageA(app.hostEdit, EM_LIMITTEXT, 348, 0);
    app.portCaption = Control("Static", "Port", 0, 0, 4, 30, 120, 15, main);
    app.portEdit = Control("RichEdit", "80", WS_BORDER | ES_CENTER | ES_DISABLENOSCROLL, 0, 125, 25, 60, 21, main);
    SendMessageA(app.portEdit, EM_LIMITTEXT, 5, 0);
    app.connectButton = Control("Button", "Verbinden", 0, 5001, 480, 2, 110, 20, main);
    app.inputEdit = Control("RichEdit", "", multiLine, 0, 2, 50, 476, 80, main);
    app.logView = Control("RichEdit", "", multiLine | ES_READONLY, 0, 2, 134, 588, 146, main);
    app.closeButton = Control("Button", "Schliessen", 0, 40006, 472, 290, 118, 20, main);
    app.sendButton = Control("Button", "Senden", 0, 5002, 480, 52, 110, 20, main);
    app.streamButton = Control("Button", "Streamdatei öffnen", 0, 5003, 480, 75, 110, 20, main);
    app.serverButton = Control("Button", "eigenen Server erstellen", 0, 5004, 390, 25, 200, 20, main);
    app.statusGroup = Control("Button", "Status : keine Verbindung", BS_GROUPBOX, 0, 2, 282, 468, 70, main);
    app.serverNameLabel = Control("Static", "Servername :", 0, 0, 10, 15, 300, 15, app.statusGroup);
    app.portInfoLabel = Control("Static", "Port              : ", 0, 0, 10, 30, 100, 15, app.statusGroup);
    app.receivedLabel = Control("Static", "empfangene Bytes : ", 0, 0, 10, 45, 200, 15, app.statusGroup);
    app.sentLabel = Control("Static", "gesendete Bytes  : ", 0, 0, 250, 45, 180, 15, app.statusGroup);
    for (HWND control :
         {app.hostEdit, app.portEdit, app.inputEdit, app.logView, app.connectButton, app.statusGroup, app.sentLabel}) {
        ASSERT_NE(control, nullptr);
    }
    app.EnableConnectionControls(FALSE);
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    SetFocus(app.hostEdit);
    app.inputEditPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(app.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputEditProc)));
    app.hostEditPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(app.hostEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostEditProc)));
    PumpFor(20);
}

void ConnectionWindowTest::TearDown() {
    StopWorker();
    // Closes the connection, so the peers of the test see it end.
    app.Disconnect();
    PumpFor(5);
    SetWindowLongPtrA(app.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(app.inputEditPrevProc));
    SetWindowLongPtrA(app.hostEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(app.hostEditPrevProc));
    app.inputEditPrevProc = nullptr;
    app.hostEditPrevProc = nullptr;
    if (app.mainWindow) DestroyWindow(app.mainWindow);
    PumpFor(10);
    directory_.reset();
}

void ConnectionWindowTest::OnWorker(const std::function<void()>& call) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        call();
        done = true;
    });
    if (!PumpUntil([&] { return done.load(); }, 20000)) {
        ADD_FAILURE() << "the worker call did not end in time";
        if (!PumpUntil([&] { return done.load(); }, kThreadEndDeadlineMs)) {
            EndHungTest("the worker call did not end");
        }
    }
    worker.join();
}

void ConnectionWindowTest::StartWorker() {
    workerStop_ = false;
    workerEnded_ = false;
    app.workerRunning = 1;
    worker_ = std::thread([this] {
        while (!workerStop_ && app.workerRunning) {
            app.Tick();
            Sleep(50);
        }
        workerEnded_ = true;
    });
}

void ConnectionWindowTest::StopWorker() {
    if (!worker_.joinable()) return;
    workerStop_ = true;
    app.workerRunning = 0;
    // The worker may be waiting for this thread in a window call.
    if (!PumpUntil([this] { return workerEnded_.load(); }, kThreadEndDeadlineMs)) {
        EndHungTest("the worker loop did not stop (a tick hangs)");
    }
    worker_.join();
}

std::string ConnectionWindowTest::TextOf(HWND window) { return WindowText(window); }

void ConnectionWindowTest::SetText(HWND window, const std::string& text) { SetWindowTextA(window, text.c_str()); }

void ConnectionWindowTest::SetTarget(const std::string& host, const std::string& port) {
    SetText(app.hostEdit, host);
    SetText(app.portEdit, port);
}

std::string ConnectionWindowTest::LogText() { return TextOf(app.logView); }

testing::AssertionResult ConnectionWindowTest::LogEndsWith(const std::string& tail) {
    const std::string log = LogText();
    if (log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the log \"" << log << "\" does not end with \"" << tail << "\"";
}

std::vector<int> ConnectionWindowTest::LastLogKinds(int count) {
    std::vector<int> kinds;
    const std::int32_t total = app.logSpans.GetCount();
    for (std::int32_t i = total > count ? total - count : 0; i < total; ++i) {
        kinds.push_back(static_cast<const LogSpan*>(app.logSpans.GetAt(i))->kind);
    }
    return kinds;
}

void ConnectionWindowTest::Click(HWND button) {
    ::Click(button);
    PumpFor(5);
}

std::string ConnectionWindowTest::FileContents(const std::string& name) { return ReadWholeFile(name); }

bool ConnectionWindowTest::FileExists(const std::string& name) { return ::FileExists(name); }

namespace {

bool SocketReadable(SOCKET socketToWatch, int timeoutMs) {
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(socketToWatch, &readSet);
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return select(0, &readSet, nullptr, nullptr, &timeout) == 1 && FD_ISSET(socketToWatch, &readSet);
}

}  // namespace

bool ConnectionWindowTest::DataSocketReadable(int timeoutMs) { return SocketReadable(app.dataSocket, timeoutMs); }

bool ConnectionWindowTest::ListenSocketReadable(int timeoutMs) { return SocketReadable(app.listenSocket, timeoutMs); }

void ConnectionWindowTest::ConnectClientTo(std::uint16_t port) {
    SetTarget("127.0.0.1", std::to_string(port));
    AttemptResult result = ResolveFailed;
    OnWorker([&] { result = app.ConnectAsClient(); });
    ASSERT_EQ(result, Done);
    ASSERT_TRUE(app.active) << TextOf(app.statusGroup);
}

PeerConnection ConnectionWindowTest::ConnectToPeer() {
    PeerListener server;
    ConnectClientTo(server.port());
    return server.Accept();
}

void ConnectionWindowTest::StartServerOn(std::uint16_t port) {
    SetTarget("127.0.0.1", std::to_string(port));
    AttemptResult result = ResolveFailed;
    OnWorker([&] { result = app.StartServer(); });
    ASSERT_EQ(result, Done);
    ASSERT_TRUE(app.active) << TextOf(app.statusGroup);
    ASSERT_TRUE(app.serverMode);
}
