// Smoke run of the real Kestrune2.exe on Windows (run under Wine by CTest):
// the program starts in a scratch directory, its window appears, the user's
// input (real mouse and keyboard events through SendInput) connects it to a
// loopback peer, text goes both ways, the stream file holds the peer's bytes
// and a close request ends the program with exit code 1. Before it starts,
// the executable's version details and manifest are read back as Explorer
// and the loader read them; at its start "Verbinden" must be drawn; where
// the system has no program for .txt, "Streamdatei öffnen" must say so.
// Every step has a deadline; on a failure the step is named and the program
// is ended.
#include <windows.h>
#include <winsock2.h>
#include <winver.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kFromPeer[] = "Hallo vom Peer\r\n";
// Typed into the input editor; the program sends it in the system's ANSI code
// page (Windows-1252), with its line end.
constexpr wchar_t kTyped[] = L"Grüße aus Wine";
constexpr char kExpectedSent[] =
    "Gr\xfc\xdf"
    "e aus Wine\r\n";

// The program under test, ended by a failure.
HANDLE programUnderTest = nullptr;

[[noreturn]] void Fail(const std::string& step) {
    std::fprintf(stderr, "smoke: FAILED: %s\n", step.c_str());
    std::fflush(stderr);
    if (programUnderTest && WaitForSingleObject(programUnderTest, 0) == WAIT_TIMEOUT)
        TerminateProcess(programUnderTest, 99);
    std::exit(1);
}

void Step(const char* text) {
    std::printf("smoke: %s\n", text);
    std::fflush(stdout);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The loopback peer: listens on 127.0.0.1, port chosen by the system.
class Peer {
public:
    Peer() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0)
            Fail("the loopback peer cannot listen");
        int length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Peer() {
        if (connection_ != INVALID_SOCKET) closesocket(connection_);
        closesocket(listener_);
        WSACleanup();
    }

    unsigned short Port() const { return port_; }

    bool Accept(int timeoutMs) {
        if (!Readable(listener_, timeoutMs)) return false;
        connection_ = accept(listener_, nullptr, nullptr);
        return connection_ != INVALID_SOCKET;
    }

    bool Send(const char* bytes) {
        const int length = static_cast<int>(std::strlen(bytes));
        return send(connection_, bytes, length, 0) == length;
    }

    // Everything received until a CR LF, or until the deadline.
    std::string ReceiveLine(int timeoutMs) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Readable(connection_, static_cast<int>(left.count()))) break;
            char buffer[256];
            const int got = recv(connection_, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            line.append(buffer, static_cast<std::size_t>(got));
        }
        return line;
    }

private:
    static bool Readable(SOCKET s, int timeoutMs) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval timeout = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        return select(0, &set, nullptr, nullptr, &timeout) == 1;
    }

    SOCKET listener_ = INVALID_SOCKET;
    SOCKET connection_ = INVALID_SOCKET;
    unsigned short port_ = 0;
};

// The program, started in a directory of its own.
class Program {
public:
    Program(const std::string& executable, const std::string& directory) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + executable + "\"";
        if (!CreateProcessA(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            directory.c_str(), &startup, &process_))
            Fail("Kestrune2.exe does not start (" + executable + ")");
        programUnderTest = process_.hProcess;
    }
    ~Program() {
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
        programUnderTest = nullptr;
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    DWORD Id() const { return process_.dwProcessId; }
    HANDLE Handle() const { return process_.hProcess; }

    bool Exited(int timeoutMs, DWORD* exitCode) {
        if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) return false;
        GetExitCodeProcess(process_.hProcess, exitCode);
        return true;
    }

private:
    PROCESS_INFORMATION process_ = {};
};

struct FoundWindow {
    DWORD processId;
    const char* className;
    HWND window;
};

// A visible top-level window of the process, of the class.
HWND WindowOf(DWORD processId, const char* className) {
    FoundWindow found = {processId, className, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* found = reinterpret_cast<FoundWindow*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char className[64] = {};
            GetClassNameA(window, className, sizeof className);
            if (owner == found->processId && std::strcmp(className, found->className) == 0 && IsWindowVisible(window)) {
                found->window = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

HWND MainWindowOf(DWORD processId) { return WindowOf(processId, "Kestrune.2"); }

// A message box of the program's: a dialog window of its process.
HWND MessageBoxOf(DWORD processId) { return WindowOf(processId, "#32770"); }

// The text of a control of the other process, asked of the control itself.
std::string TextOf(HWND control) {
    char buffer[4096] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                        &copied);
    return buffer;
}

// The main window's controls, told apart by class and style.
struct Controls {
    HWND hostEdit = nullptr;
    HWND portEdit = nullptr;
    HWND inputEdit = nullptr;
    HWND logView = nullptr;
    HWND connectButton = nullptr;
};

Controls FindControls(HWND mainWindow) {
    Controls controls;
    EnumChildWindows(
        mainWindow,
        [](HWND child, LPARAM param) -> BOOL {
            auto* controls = reinterpret_cast<Controls*>(param);
            char className[64] = {};
            GetClassNameA(child, className, sizeof className);
            const LONG style = GetWindowLongA(child, GWL_STYLE);
            if (_stricmp(className, "RichEdit") == 0) {
                if (!(style & ES_MULTILINE))
                    (style & ES_CENTER ? controls->portEdit : controls->hostEdit) = child;
                else
                    (style & ES_READONLY ? controls->logView : controls->inputEdit) = child;
            } else if (GetDlgCtrlID(child) == 5001) {
                controls->connectButton = child;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    return controls;
}

void Send(std::vector<INPUT>& inputs) {
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        Fail("the input events are not taken");
    inputs.clear();
    // The program's thread handles them in its own time.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void Click(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(3);
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = x * 65535 / (width - 1);
        input.mi.dy = y * 65535 / (height - 1);
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
    }
    inputs[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    Send(inputs);
}

// The window with the keyboard focus in control's thread.
HWND FocusOf(HWND control) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Clicks into control until it has the keyboard focus, as a user would.
void ClickInto(HWND control, const char* name) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        Click(control);
        if (WaitFor([&] { return FocusOf(control) == control; }, 500)) return;
    }
    char className[64] = {};
    GetClassNameA(GetForegroundWindow(), className, sizeof className);
    Fail(std::string("a click does not give the ") + name + " the focus (in front: \"" + className + "\")");
}

INPUT Key(WORD virtualKey, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

void PressKeys(std::initializer_list<WORD> chord) {
    std::vector<INPUT> inputs;
    for (WORD key : chord) inputs.push_back(Key(key, true));
    for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) inputs.push_back(Key(*key, false));
    Send(inputs);
}

void Type(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        for (bool down : {true, false}) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
            inputs.push_back(input);
        }
    }
    Send(inputs);
}

std::string Directory(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

std::string ScratchDirectory() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string directory = std::string(temp) + "kestrune2-smoke-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(GetTickCount64());
    if (!CreateDirectoryA(directory.c_str(), nullptr)) Fail("no scratch directory " + directory);
    return directory;
}

// The one stream file in directory and its bytes.
bool ReadStreamFile(const std::string& directory, std::string* name, std::string* bytes) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "\\*.bin").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    const bool another = FindNextFileA(search, &found);
    FindClose(search);
    if (another) return false;
    *name = found.cFileName;
    std::FILE* file = std::fopen((directory + "\\" + *name).c_str(), "rb");
    if (!file) return false;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, got);
    std::fclose(file);
    return true;
}

// One text of the version resource's German (Windows-1252) block.
std::string VersionText(const std::vector<char>& info, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040704E4\\") + name;
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return "";
    return value;
}

// As Explorer's Properties > Details read them: the version resource, in
// German, with the build's version.
void CheckVersionDetails(const std::string& executable) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(executable.c_str(), &ignored);
    if (size == 0) Fail("Kestrune2.exe has no version resource");
    std::vector<char> info(size);
    if (!GetFileVersionInfoA(executable.c_str(), 0, size, info.data())) Fail("the version resource does not read");
    WORD* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < 4 || translation[0] != 0x0407 || translation[1] != 1252)
        Fail("the version resource is not German (0407, code page 1252)");
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"FileDescription", "Kestrune 2"},
        {"ProductName", "Kestrune 2"},
        {"FileVersion", KESTRUNE_VERSION},
        {"ProductVersion", KESTRUNE_VERSION},
        {"OriginalFilename", "Kestrune2.exe"},
        {"InternalName", "Kestrune2"},
        {"CompanyName", "The Kestrune 2 developers"},
        {"LegalCopyright", "Copyright (c) 2026 The Kestrune 2 developers"},
    };
    for (const auto& entry : expected) {
        if (VersionText(info, entry.name) != entry.value)
            Fail(std::string("the version's ") + entry.name + " reads \"" + VersionText(info, entry.name) + "\"");
    }
    // The numbers Explorer shows as the file version: the same version.
    VS_FIXEDFILEINFO* fixed = nullptr;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
        Fail("the version resource has no numbers");
    const std::string numbers =
        std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS));
    if (std::string(KESTRUNE_VERSION).rfind(numbers, 0) != 0) Fail("the version's numbers are " + numbers);
    Step("the version details read Kestrune 2, " KESTRUNE_VERSION);
}

// The manifest the loader takes: resource 1 of type 24.
void CheckManifest(const std::string& executable) {
    HMODULE image = LoadLibraryExA(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!image) Fail("Kestrune2.exe does not load as a data file");
    HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = found ? LoadResource(image, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    const std::string manifest = bytes ? std::string(bytes, SizeofResource(image, found)) : "";
    FreeLibrary(image);
    for (const char* part :
         {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", "level=\"asInvoker\"",
          "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "<dpiAware"}) {
        if (manifest.find(part) == std::string::npos) Fail(std::string("the embedded manifest lacks ") + part);
    }
    Step("the manifest is embedded");
}

// What the control shows on the screen: a caption drawn has pixels of
// more than one colour.
bool ShowsSomething(HWND control) {
    RECT rect;
    if (!GetWindowRect(control, &rect)) return false;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The inside only: the frame is drawn even where the caption is not.
    const COLORREF face = GetPixel(memory, width / 2, 4);
    bool differs = false;
    for (int y = 4; y < height - 4 && !differs; ++y) {
        for (int x = 4; x < width - 4 && !differs; ++x) differs = GetPixel(memory, x, y) != face;
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return differs;
}

// Whether the system has a program to open a .txt with: the file type
// that .txt names has an open command.
bool TxtHasAProgram() {
    char type[256] = {};
    LONG length = sizeof type;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, ".txt", type, &length) != ERROR_SUCCESS || type[0] == '\0') return false;
    HKEY command = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (std::string(type) + "\\shell\\open\\command").c_str(), 0, KEY_READ,
                      &command) != ERROR_SUCCESS)
        return false;
    RegCloseKey(command);
    return true;
}

void RemoveScratch(const std::string& directory) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((directory + "\\" + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(directory.c_str());
}

}  // namespace

int main() {
    if (GetACP() != 1252) Fail("the system's ANSI code page is " + std::to_string(GetACP()) + ", not 1252");
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    const std::string executable = Directory(self) + "\\Kestrune2.exe";
    CheckVersionDetails(executable);
    CheckManifest(executable);
    const std::string scratch = ScratchDirectory();

    Peer peer;
    {
        Program program(executable, scratch);

        HWND mainWindow = nullptr;
        if (!WaitFor([&] { return (mainWindow = MainWindowOf(program.Id())) != nullptr; }, 30000))
            Fail("the main window does not appear");
        // Shown small first; ready for the user at its start size, once the
        // program waits for input.
        if (!WaitFor(
                [&] {
                    RECT rect;
                    return GetWindowRect(mainWindow, &rect) && rect.right - rect.left == 600 &&
                           rect.bottom - rect.top == 400;
                },
                10000) ||
            WaitForInputIdle(program.Handle(), 10000) != 0)
            Fail("the main window does not reach its start size");
        Step("the main window is shown");
        Controls controls;
        if (!WaitFor([&] { return (controls = FindControls(mainWindow)).connectButton && controls.logView; }, 10000) ||
            !controls.hostEdit || !controls.portEdit || !controls.inputEdit)
            Fail("the main window lacks its controls");
        if (TextOf(controls.connectButton) != "Verbinden")
            Fail("the connect button reads " + TextOf(controls.connectButton));
        if (!WaitFor([&] { return ShowsSomething(controls.connectButton); }, 10000))
            Fail("\"Verbinden\" is not drawn at the start");
        Step("\"Verbinden\" is drawn");

        // The port field: its text replaced by the peer's port.
        ClickInto(controls.portEdit, "port field");
        PressKeys({VK_END});
        for (int i = 0; i < 6; ++i) PressKeys({VK_BACK});
        Type(std::to_wstring(peer.Port()));
        if (!WaitFor([&] { return TextOf(controls.portEdit) == std::to_string(peer.Port()); }, 5000))
            Fail("the port field reads \"" + TextOf(controls.portEdit) + "\"");

        // The server field; Return in it connects.
        ClickInto(controls.hostEdit, "server field");
        Type(L"127.0.0.1");
        PressKeys({VK_RETURN});
        if (!peer.Accept(15000)) Fail("the program does not connect to the peer");
        if (!WaitFor([&] { return TextOf(controls.connectButton) == "Trennen"; }, 10000))
            Fail("the connect button reads " + TextOf(controls.connectButton) + " once connected");
        Step("connected");

        if (!peer.Send(kFromPeer)) Fail("the peer cannot send");
        if (!WaitFor([&] { return TextOf(controls.logView).find("Hallo vom Peer") != std::string::npos; }, 10000))
            Fail("the log does not show the peer's text: \"" + TextOf(controls.logView) + "\"");
        Step("the peer's text is in the log");

        // Typed into the input editor and sent with Ctrl+Return.
        ClickInto(controls.inputEdit, "input editor");
        Type(kTyped);
        PressKeys({VK_CONTROL, VK_RETURN});
        const std::string sent = peer.ReceiveLine(10000);
        if (sent != kExpectedSent) Fail("the peer received \"" + sent + "\"");
        Step("the typed text reached the peer");

        // Where no program opens a .txt (a fresh Wine prefix), the shell
        // cannot open the copy and the program must say so in a box. The
        // shell's first look at the file types of a fresh prefix can take
        // long on a busy machine: the deadline is generous.
        if (!TxtHasAProgram()) {
            HWND openStream = GetDlgItem(mainWindow, 5003);
            if (!openStream) Fail("no \"Streamdatei öffnen\" button");
            Click(openStream);
            HWND box = nullptr;
            if (!WaitFor([&] { return (box = MessageBoxOf(program.Id())) != nullptr; }, 30000))
                Fail("\"Streamdatei öffnen\" without a program for .txt shows no message box");
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            if (!WaitFor([&] { return MessageBoxOf(program.Id()) == nullptr; }, 5000))
                Fail("the message box does not close with OK");
            Step("the copy that cannot be opened is reported");
        }

        // The window manager's close request ends the program.
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        DWORD exitCode = 0;
        if (!program.Exited(20000, &exitCode)) Fail("the program does not end after WM_CLOSE");
        if (exitCode != 1) Fail("exit code " + std::to_string(exitCode));
        Step("exit code 1");
    }

    std::string name, bytes;
    if (!ReadStreamFile(scratch, &name, &bytes)) Fail("no single stream file in " + scratch);
    if (bytes != kFromPeer) Fail("the stream file " + name + " holds \"" + bytes + "\"");
    Step(("the stream file " + name + " holds the peer's bytes").c_str());
    RemoveScratch(scratch);
    Step("passed");
    return 0;
}
