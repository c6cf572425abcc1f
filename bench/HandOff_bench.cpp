// What one call from a worker thread into a window costs: the worker makes
// 20,000 calls while the window thread waits in its message loop.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/thread_handoff.h"

namespace {

constexpr int kCalls = 20000;
HWND edit = nullptr;
HWND mainWindow = nullptr;
double microsecondsPerCall = 0;

DWORD WINAPI Worker(LPVOID) {
    QElapsedTimer timer;
    timer.start();
    int sum = 0;
    for (int i = 0; i < kCalls; ++i) sum += GetWindowTextLengthA(edit);
    microsecondsPerCall = static_cast<double>(timer.nsecsElapsed()) / 1000.0 / kCalls;
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    return static_cast<DWORD>(sum);
}

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "Kestrune.Bench";
    RegisterClassExA(&windowClass);
    mainWindow = CreateWindowExA(0, "Kestrune.Bench", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    edit = CreateWindowExA(0, "RichEdit", "abc", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, mainWindow, nullptr, nullptr,
                           nullptr);
    HANDLE thread = CreateThread(nullptr, 0, Worker, nullptr, 0, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    std::printf("%d calls from a worker: %.1f us per call\n", kCalls, microsecondsPerCall);
    EndWindowThread();
    return 0;
}
