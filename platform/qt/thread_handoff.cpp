// Calls from other threads handed to the window thread: a queue of our own
// under a std::mutex, woken by an event posted to a receiver that lives on
// the window thread, so the calls are served by whatever event loop runs
// there (the message loop, a modal dialog's, a message box's).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/qt/window_thread.h"

namespace {

struct PendingCall {
    const std::function<void()>* call;
    bool started = false;
    bool done = false;
};

class CallReceiver;

struct HandOffState {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<PendingCall*> pending;
    CallReceiver* receiver = nullptr;
    bool ended = false;
    std::vector<std::function<void()>> endCallbacks;
    std::atomic<DWORD> windowThread{0};
    // Window thread only.
    bool applicationAlive = false;
    int calloutDepth = 0;
};

// Never destroyed: calls may come from other threads until the process ends.
HandOffState& State() {
    static HandOffState* state = new HandOffState;
    return *state;
}

QEvent::Type HandOffEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void ServePendingCalls() {
    HandOffState& state = State();
    for (;;) {
        PendingCall* call = nullptr;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (state.pending.empty()) return;
            call = state.pending.front();
            state.pending.pop_front();
            call->started = true;
        }
        {
            CalloutScope scope;
            if (LayerAliveHere()) (*call->call)();
        }
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            call->done = true;
        }
        state.finished.notify_all();
    }
}

class CallReceiver : public QObject {
protected:
    // Only hand-off events come here. The event itself is not read: it was
    // made on another thread, and only our mutex orders that before this.
    void customEvent(QEvent*) override { ServePendingCalls(); }
};

void StopLayer() {
    State().applicationAlive = false;
    EndWindowThread();
}

// Run by Qt's application object as it is constructed, on its thread.
void StartLayer() {
    HandOffState& state = State();
    state.windowThread.store(GetCurrentThreadId(), std::memory_order_release);
    state.applicationAlive = true;
    auto* receiver = new CallReceiver;  // lives as long as the process
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.receiver = receiver;
        state.ended = false;
    }
    qAddPostRoutine(StopLayer);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartLayer)

bool IsWindowThread() {
    const DWORD windowThread = State().windowThread.load(std::memory_order_acquire);
    return windowThread != 0 && windowThread == GetCurrentThreadId();
}

bool LayerAliveHere() { return State().applicationAlive && !QCoreApplication::closingDown(); }

CalloutScope::CalloutScope() { ++State().calloutDepth; }
CalloutScope::~CalloutScope() { --State().calloutDepth; }
int CalloutDepth() { return State().calloutDepth; }

bool RunOnWindowThread(const std::function<void()>& call) {
    if (IsWindowThread()) {
        if (!LayerAliveHere()) return false;
        call();
        return true;
    }
    HandOffState& state = State();
    // Allocated before the push: its hand-over to the window thread is then
    // ordered by our own mutex.
    auto* event = new QEvent(HandOffEventType());
    PendingCall pending{&call};
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.ended || !state.receiver) {
        lock.unlock();
        delete event;
        return false;
    }
    state.pending.push_back(&pending);
    // Posted under the lock, so it never reaches a receiver whose thread has
    // ended (EndWindowThread takes the lock first).
    QCoreApplication::postEvent(state.receiver, event);
    state.finished.wait(lock, [&] { return pending.done || (state.ended && !pending.started); });
    return pending.done;
}

void EndWindowThread() {
    HandOffState& state = State();
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.ended) return;
        state.ended = true;
        state.pending.clear();
        callbacks.swap(state.endCallbacks);
    }
    state.finished.notify_all();
    for (const auto& callback : callbacks) callback();
}

bool WindowThreadEnded() {
    HandOffState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.ended;
}

void OnWindowThreadEnd(const std::function<void()>& callback) {
    HandOffState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.ended) {
            state.endCallbacks.push_back(callback);
            return;
        }
    }
    callback();
}
