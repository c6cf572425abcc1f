// The message loop: GetMessageA waits in Qt's event loop, so calls handed
// over from other threads are served while it waits; what it does not take
// (posted and key messages while a nested loop of Qt's runs, say a message
// box) is dispatched by a posted event instead.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <deque>

#include "platform/qt/deferred_deletion.h"
#include "platform/qt/key_input.h"
#include "platform/qt/message_queue.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_table.h"

namespace {

class QueueWaker;

struct MessageQueue {
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    // The callout depth at which a message loop of ours waits, -1 for none.
    int waitingDepth = -1;
    bool drainPosted = false;
    QueueWaker* waker = nullptr;
    DWORD lastTime = 0;
};

MessageQueue& Queue() {
    static MessageQueue* queue = new MessageQueue;  // window thread only
    return *queue;
}

QEvent::Type DrainEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
    if (window && message.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return message.message >= filterMin && message.message <= filterMax;
}

bool TakeFrom(std::deque<MSG>& queue, MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (Matches(*it, window, filterMin, filterMax)) {
            *message = *it;
            queue.erase(it);
            return true;
        }
    }
    return false;
}

bool TakeMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    MessageQueue& queue = Queue();
    return TakeFrom(queue.posted, message, window, filterMin, filterMax) ||
           TakeFrom(queue.input, message, window, filterMin, filterMax);
}

bool DispatchQueued() {
    bool any = false;
    MSG message{};
    while (LayerAliveHere() && TakeMessage(&message, nullptr, 0, 0)) {
        any = true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return any;
}

class QueueWaker : public QObject {
protected:
    void customEvent(QEvent* event) override {
        if (event->type() != DrainEventType()) return;
        MessageQueue& queue = Queue();
        queue.drainPosted = false;
        // A loop of ours waiting at this depth takes the messages itself.
        if (queue.waitingDepth == CalloutDepth()) return;
        DispatchQueued();
    }
};

void Wake() {
    MessageQueue& queue = Queue();
    if (queue.drainPosted) return;
    if (!queue.waker) queue.waker = new QueueWaker;  // lives as long as the process
    queue.drainPosted = true;
    QCoreApplication::postEvent(queue.waker, new QEvent(DrainEventType()));
}

void DeleteDeferredWidgets() {
    // Only outside everything the layer runs for the program: a widget
    // destroyed in one of its own handlers is deleted once that is over.
    if (CalloutDepth() != 0) return;
    DeleteUnusedObjects();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WaitScope {
public:
    WaitScope() : saved_(Queue().waitingDepth) { Queue().waitingDepth = CalloutDepth(); }
    ~WaitScope() { Queue().waitingDepth = saved_; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    int saved_;
};

void PostHere(const MSG& message) {
    Queue().posted.push_back(message);
    Wake();
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return {window, message, wParam, lParam, NextMessageTime(), {0, 0}};
}

}  // namespace

DWORD NextMessageTime() {
    static QElapsedTimer* clock = [] {
        auto* timer = new QElapsedTimer;
        timer->start();
        return timer;
    }();
    MessageQueue& queue = Queue();
    const auto now = static_cast<DWORD>(clock->elapsed());
    queue.lastTime = now > queue.lastTime ? now : queue.lastTime + 1;
    return queue.lastTime;
}

void QueueInputMessage(const MSG& message) {
    Queue().input.push_back(message);
    Wake();
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return OnWindowThread<BOOL>(FALSE, [=] {
        if (window && !WindowObjectOf(window)) return FALSE;
        if (message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(wParam));
            return TRUE;
        }
        PostHere(MakeMessage(window, message, wParam, lParam));
        return TRUE;
    });
}

void PostQuitMessage(int exitCode) {
    OnWindowThreadVoid([=] {
        MessageQueue& queue = Queue();
        queue.quit = true;
        queue.quitCode = exitCode;
        Wake();
    });
}

BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    if (!message) return -1;
    auto quitMessage = [message](int code) {
        *message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(code), 0);
        return FALSE;
    };
    // Only the window thread has a message queue here.
    if (!IsWindowThread() || !LayerAliveHere()) {
        *message = {nullptr, WM_QUIT, 0, 0, 0, {0, 0}};
        return FALSE;
    }
    MessageQueue& queue = Queue();
    for (;;) {
        if (TakeMessage(message, window, filterMin, filterMax)) return TRUE;
        if (queue.quit) {
            queue.quit = false;
            return quitMessage(queue.quitCode);
        }
        DeleteDeferredWidgets();
        {
            WaitScope waiting;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        if (!LayerAliveHere()) return quitMessage(0);
    }
}

BOOL TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    return OnWindowThread<BOOL>(FALSE, [=] {
        if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
        const UINT charMessage = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        for (char32_t c : CharactersOfKeyMessage(*message)) {
            PostHere(MakeMessage(message->hwnd, charMessage, static_cast<WPARAM>(c), message->lParam & 0xFFFFFF));
        }
        return TRUE;
    });
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message) return 0;
    return OnWindowThread<LRESULT>(0, [=]() -> LRESULT {
        if (!message->hwnd) return 0;  // a thread message: nobody to send it to
        DispatchingKeyScope key(*message);
        return SendMessageHere(message->hwnd, message->message, message->wParam, message->lParam);
    });
}

void ProcessPendingMessages(int maxMs) {
    if (!IsWindowThread() || !LayerAliveHere()) return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    QElapsedTimer clock;
    clock.start();
    WaitScope waiting;
    bool didWork = false;
    for (;;) {
        bool worked = dispatcher->processEvents(QEventLoop::AllEvents);
        worked = DispatchQueued() || worked;
        DeleteDeferredWidgets();
        didWork = didWork || worked;
        const qint64 remaining = maxMs - clock.elapsed();
        if (remaining <= 0 || !LayerAliveHere()) return;
        if (worked) continue;
        if (didWork) return;
        // Nothing pending: wait for something to happen, at most until the end.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(static_cast<int>(remaining));
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        didWork = true;
    }
}
