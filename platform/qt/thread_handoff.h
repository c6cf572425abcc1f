// Running layer calls on the window thread, whichever thread makes them,
// and the end of the window thread (thread_handoff.cpp).
#pragma once

#include <functional>
#include <utility>

#include "platform/window_system.h"

// True on the thread that created Qt's application object.
bool IsWindowThread();

// Runs call on the window thread and returns after it has run there. On the
// window thread it runs directly. Returns false without running it once the
// window thread has ended (EndWindowThread) or before Qt's application object
// exists with no window thread to serve it.
bool RunOnWindowThread(const std::function<void()>& call);

// Called once the main loop is over: from then on calls from other threads
// return at once (failing as calls on a destroyed window do), open message
// boxes are closed and waits on the window thread end.
void EndWindowThread();
bool WindowThreadEnded();
// Calls handed over from other threads that wait for the window thread to
// take them.
int HandOffsWaiting();
// Registers a callback run by EndWindowThread (for waits to wake up).
void OnWindowThreadEnd(const std::function<void()>& callback);

// On the window thread: true while Qt's application object is alive and not
// closing down. Layer state is touched only on the window thread, and only
// while this holds.
bool LayerAliveHere();

// Runs call on the window thread and returns its result, or `failure` when
// no window thread serves calls (before Qt's application object, after it,
// after EndWindowThread for other threads).
template <class Result, class Call>
Result OnWindowThread(Result failure, Call&& call) {
    if (IsWindowThread()) return LayerAliveHere() ? std::forward<Call>(call)() : failure;
    Result result = failure;
    if (!RunOnWindowThread([&] { result = call(); })) return failure;
    return result;
}

template <class Call>
void OnWindowThreadVoid(Call&& call) {
    if (IsWindowThread()) {
        if (LayerAliveHere()) std::forward<Call>(call)();
        return;
    }
    RunOnWindowThread([&] { call(); });
}

// Counts what the layer runs on the program's behalf (window procedures,
// calls handed over): nested loops inside it are not the program's own
// message loop.
class CalloutScope {
public:
    CalloutScope();
    ~CalloutScope();
    CalloutScope(const CalloutScope&) = delete;
    CalloutScope& operator=(const CalloutScope&) = delete;
};
int CalloutDepth();
