#include "tests/support/WorkerCall.h"

#include <utility>

#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"

WorkerCall::WorkerCall(std::function<void()> call)
    : thread_([this, call = std::move(call)] {
          call();
          finished_ = true;
      }) {}

WorkerCall::~WorkerCall() {
    // A call that does not return cannot be joined: the test ends with a
    // message instead of hanging.
    if (!Wait(kThreadEndDeadlineMs)) EndHungTest("a worker call did not return within its deadline");
    thread_.join();
}

bool WorkerCall::Wait(int timeoutMs) {
    return PumpUntil([this] { return finished_.load(); }, timeoutMs);
}

bool RunAsWorker(const std::function<void()>& call, int timeoutMs) {
    WorkerCall worker(call);
    return worker.Wait(timeoutMs);
}
