// Runs worker-side code on a thread of its own while the test thread, the
// window thread, serves the window system: as the program's worker runs.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class WorkerCall {
public:
    explicit WorkerCall(std::function<void()> call);
    // Waits for the call, serving the window system meanwhile.
    ~WorkerCall();
    WorkerCall(const WorkerCall&) = delete;
    WorkerCall& operator=(const WorkerCall&) = delete;

    bool Finished() const { return finished_.load(); }
    // Serves the window system until the call has returned; false when it
    // has not within timeoutMs.
    bool Wait(int timeoutMs = 10000);

private:
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Runs call as the worker and waits for it; false when it did not return
// within timeoutMs.
bool RunAsWorker(const std::function<void()>& call, int timeoutMs = 10000);
