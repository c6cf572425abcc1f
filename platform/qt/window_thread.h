// Running layer calls on the window thread, whichever thread makes them.
#pragma once

#include <utility>

#include "platform/qt/window_internal.h"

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
