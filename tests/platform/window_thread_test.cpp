// Calls from another thread are handed to the window thread and return with
// its result, wherever the window thread waits; after the window thread's
// end they return at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdlib>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr char kClassName[] = "Kestrune.ThreadTest";
constexpr UINT kRunNestedLoop = WM_USER + 1;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunNestedLoop) {
        // A loop of Qt's own, as a modal box runs one.
        QEventLoop loop;
        auto* flag = reinterpret_cast<std::atomic<bool>*>(wParam);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (flag->load()) loop.quit();
        });
        poll.start(2);
        // Ends also when the calls never come; the test then fails.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return flag->load() ? 1 : 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(3);
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowThreadTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass(kClassName, Proc);
        main_ = CreateWindowExA(0, kClassName, "Haupt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, ModuleInstance(), nullptr);
        edit_ = CreateWindowExA(0, "RichEdit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 100, 50, main_, nullptr,
                                ModuleInstance(), nullptr);
        ASSERT_NE(edit_, nullptr);
    }

    HWND main_ = nullptr;
    HWND edit_ = nullptr;
};

struct WorkerCalls {
    HWND main;
    HWND edit;
    DWORD workerThread = 0;
    DWORD windowOwner = 0;
    int length = -1;
    char text[32] = {};
    BOOL posted = FALSE;
};

DWORD WINAPI CallsIntoWindows(LPVOID parameter) {
    auto* calls = static_cast<WorkerCalls*>(parameter);
    calls->workerThread = GetCurrentThreadId();
    calls->windowOwner = GetWindowThreadProcessId(calls->edit, nullptr);
    SetWindowTextA(calls->edit, "vom Arbeiter\r\n");
    calls->length = GetWindowTextLengthA(calls->edit);
    GetWindowTextA(calls->edit, calls->text, sizeof calls->text);
    EnableWindow(calls->edit, FALSE);
    calls->posted = PostMessageA(calls->main, WM_CLOSE, 0, 0);
    return 0;
}

TEST_F(WindowThreadTest, WorkerCallsAreServedByTheMessageLoop) {
    WorkerCalls calls{main_, edit_};
    HANDLE thread = CreateThread(nullptr, 0, CallsIntoWindows, &calls, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    MSG message;
    int taken = 0;
    // A quit of its own ends the loop should the worker's calls never come.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { PostQuitMessage(-1); });
    deadline.start(10000);
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ++taken;
    }
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_GE(taken, 1);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(thread);
    EXPECT_NE(calls.workerThread, GetCurrentThreadId());
    EXPECT_EQ(calls.windowOwner, GetCurrentThreadId());
    EXPECT_EQ(calls.length, 14);
    EXPECT_STREQ(calls.text, "vom Arbeiter\r\n");
    EXPECT_TRUE(calls.posted);
    EXPECT_FALSE(IsWindow(main_)) << "the posted WM_CLOSE destroyed the window";
}

struct NestedCalls {
    HWND main;
    HWND edit;
    std::atomic<bool> loopRunning{false};
    std::atomic<bool> done{false};
    int length = -1;
};

DWORD WINAPI CallsDuringNestedLoop(LPVOID parameter) {
    auto* calls = static_cast<NestedCalls*>(parameter);
    if (!WaitUntil([&] { return calls->loopRunning.load(); })) return 1;
    SetWindowTextA(calls->edit, "innen");
    calls->length = GetWindowTextLengthA(calls->edit);
    calls->done = true;
    return 0;
}

TEST_F(WindowThreadTest, WorkerCallsAreServedInsideANestedLoop) {
    NestedCalls calls{main_, edit_};
    HANDLE thread = CreateThread(nullptr, 0, CallsDuringNestedLoop, &calls, 0, nullptr);
    calls.loopRunning = true;
    // The procedure runs a loop of its own until the worker's calls are done.
    EXPECT_EQ(SendMessageA(main_, kRunNestedLoop, reinterpret_cast<WPARAM>(&calls.done), 0), 1);
    EXPECT_EQ(calls.length, 5);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(thread);
}

TEST_F(WindowThreadTest, CallsOnTheWindowThreadRunDirectly) {
    bool ran = false;
    // No loop runs here: a hand-off to this very thread would never return.
    EXPECT_TRUE(RunOnWindowThread([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(IsWindowThread());
    EXPECT_TRUE(SetWindowTextA(edit_, "direkt"));
    EXPECT_EQ(GetWindowTextLengthA(edit_), 6);
}

struct LateCalls {
    HWND edit;
    BOOL setText = TRUE;
    int length = -1;
    qint64 elapsedMs = -1;
};

DWORD WINAPI CallsAfterTheEnd(LPVOID parameter) {
    auto* calls = static_cast<LateCalls*>(parameter);
    QElapsedTimer timer;
    timer.start();
    // The first call waits in the queue until the window thread ends.
    calls->setText = SetWindowTextA(calls->edit, "zu spaet");
    calls->length = GetWindowTextLengthA(calls->edit);
    calls->elapsedMs = timer.elapsed();
    return 0;
}

TEST_F(WindowThreadTest, CallsAfterTheWindowThreadEndedReturnAtOnce) {
    LateCalls calls{edit_};
    bool callbackRan = false;
    OnWindowThreadEnd([&] { callbackRan = true; });
    HANDLE thread = CreateThread(nullptr, 0, CallsAfterTheEnd, &calls, 0, nullptr);
    EXPECT_TRUE(WaitUntil([] { return HandOffsWaiting() == 1; }))
        << "the worker's call never waited for the window thread";
    EndWindowThread();
    EXPECT_TRUE(callbackRan);
    EXPECT_TRUE(WindowThreadEnded());
    EXPECT_EQ(WaitForSingleObject(thread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(thread);
    EXPECT_FALSE(calls.setText);
    EXPECT_EQ(calls.length, 0);
    EXPECT_LT(calls.elapsedMs, 4000);
    bool lateCallback = false;
    OnWindowThreadEnd([&] { lateCallback = true; });
    EXPECT_TRUE(lateCallback) << "registered after the end: runs at once";
}

DWORD WINAPI SetsATextLate(LPVOID parameter) { return SetWindowTextA(static_cast<HWND>(parameter), "spaet") ? 1 : 0; }

// In a process of its own: the test deletes Qt's application object, as the
// program's exit does before its static objects are destroyed.
int CallsAfterTheApplicationIsGone() {
    RegisterTestWindowClass("Kestrune.Lifetime", DefWindowProcA);
    HWND window = CreateWindowExA(0, "Kestrune.Lifetime", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND edit =
        CreateWindowExA(0, "RichEdit", "text", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, window, nullptr, nullptr, nullptr);
    if (!window || !edit) return 100;
    delete QCoreApplication::instance();
    int failures = 0;
    MSG message{};
    failures += IsWindow(window) != FALSE;
    failures += SetWindowTextA(edit, "x") != FALSE;
    failures += GetWindowTextLengthA(edit) != 0;
    failures += SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0) != 0;
    failures += EnableWindow(edit, FALSE) != FALSE;
    failures += SetWindowLongA(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA)) != 0;
    failures += DestroyWindow(window) != FALSE;
    failures += CreateWindowExA(0, "Kestrune.Lifetime", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr) != nullptr;
    failures += GetMessageA(&message, nullptr, 0, 0) != FALSE;
    failures += WidgetOf(edit) != nullptr;
    // A worker's call no longer waits for a window thread.
    HANDLE thread = CreateThread(nullptr, 0, SetsATextLate, edit, 0, nullptr);
    failures += WaitForSingleObject(thread, 5000) != WAIT_OBJECT_0;
    CloseHandle(thread);
    return failures;
}

TEST(LayerLifetime, CallsAfterTheApplicationObjectIsGoneDoNothingAndFail) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(CallsAfterTheApplicationIsGone()), testing::ExitedWithCode(0), "");
}

DWORD WINAPI ReturnsItsArgument(LPVOID parameter) {
    Sleep(30);
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

TEST(Threads, WaitEndsWithTheThreadOrTheTimeOut) {
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, ReturnsItsArgument, reinterpret_cast<LPVOID>(7), 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(thread, 1), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_FAILED));
}

TEST(Libraries, OnlyTheRichEditLibraryLoads) {
    HMODULE richEdit = LoadLibraryA("Riched32.dll");
    EXPECT_NE(richEdit, nullptr);
    EXPECT_EQ(LoadLibraryA("RICHED32.DLL"), richEdit);
    EXPECT_EQ(LoadLibraryA("Riched20.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA("kernel32.dll"), nullptr);
    EXPECT_TRUE(FreeLibrary(richEdit));
    EXPECT_EQ(GetModuleHandleA(nullptr), ModuleInstance());
    EXPECT_NE(ModuleInstance(), nullptr);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    InitCommonControls();
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

}  // namespace
