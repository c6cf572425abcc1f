// Pumping on Windows: the thread's message queue, where the system also
// delivers the messages other threads send to this thread's windows.
#include "tests/support/Pump.h"

#include <chrono>

#include "platform/window_system.h"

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
