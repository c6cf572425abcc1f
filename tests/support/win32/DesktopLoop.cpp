// The window thread's loop on Windows: the thread's message queue, where the
// system also delivers the messages other threads send to this thread's
// windows. Steps run from thread timers, which every modal loop of the
// system (dialogs, message boxes, the open-file dialog) dispatches too.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"
#include "tests/support/DesktopSteps.h"

namespace {

// Dispatches what is queued; a WM_QUIT is put back for GetMessageA.
void DispatchPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Waits up to 1 ms for a message or a call from another thread.
void WaitBriefly() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT); }

const testing::TestInfo* CurrentTest() { return testing::UnitTest::GetInstance()->current_test_info(); }

struct Step {
    std::function<bool()> step;
    const testing::TestInfo* test;
    std::chrono::steady_clock::time_point deadline;
    int timeoutMs;
    bool running = false;  // a step that opens a modal loop is not run again from inside it
};

// The running steps by their timer; window thread only.
std::map<UINT_PTR, Step*>& Steps() {
    static auto* steps = new std::map<UINT_PTR, Step*>;
    return *steps;
}

void End(UINT_PTR timer) {
    KillTimer(nullptr, timer);
    auto found = Steps().find(timer);
    if (found == Steps().end()) return;
    delete found->second;
    Steps().erase(found);
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR timer, DWORD) {
    auto found = Steps().find(timer);
    if (found == Steps().end()) {
        KillTimer(nullptr, timer);
        return;
    }
    Step* s = found->second;
    if (s->running) return;
    const bool sameTest = CurrentTest() == s->test;
    if (sameTest) {
        s->running = true;
        bool done = false;
        {
            WindowThreadStepScope inside;
            done = s->step();
        }
        s->running = false;
        if (done) return End(timer);
        if (std::chrono::steady_clock::now() <= s->deadline) return;
    }
    const int timeoutMs = s->timeoutMs;
    End(timer);
    if (!sameTest) return;
    ADD_FAILURE() << "a step on the window thread was not done within " << timeoutMs
                  << " ms (the dialog it waits for did not show or did not close); open dialogs are closed";
    CloseOpenDialogs();
}

struct Once {
    std::function<void()> step;
    const testing::TestInfo* test;
};

std::map<UINT_PTR, Once*>& Onces() {
    static auto* onces = new std::map<UINT_PTR, Once*>;
    return *onces;
}

void CALLBACK RunOnce(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    auto found = Onces().find(timer);
    if (found == Onces().end()) return;
    Once* once = found->second;
    Onces().erase(found);
    if (CurrentTest() == once->test) {
        WindowThreadStepScope inside;
        once->step();
    }
    delete once;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        DispatchPending();
        WaitBriefly();
    }
    return true;
}

void PumpFor(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        DispatchPending();
        WaitBriefly();
    }
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void RepeatOnWindowThread(std::function<bool()> step, int intervalMs) {
    RepeatOnWindowThreadFor(kWindowStepDeadlineMs, std::move(step), intervalMs);
}

void RepeatOnWindowThreadFor(int timeoutMs, std::function<bool()> step, int intervalMs) {
    const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(intervalMs), RunStep);
    if (timer == 0) {
        ADD_FAILURE() << "no timer for a step on the window thread";
        return;
    }
    Steps()[timer] = new Step{std::move(step), CurrentTest(),
                              std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs), timeoutMs};
}

void OnWindowThreadAfter(int delayMs, std::function<void()> step) {
    const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(delayMs > 0 ? delayMs : 1), RunOnce);
    if (timer == 0) {
        ADD_FAILURE() << "no timer for a step on the window thread";
        return;
    }
    Onces()[timer] = new Once{std::move(step), CurrentTest()};
}
