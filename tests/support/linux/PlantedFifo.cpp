#include "tests/support/linux/PlantedFifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <utility>

PlantedFifo::PlantedFifo(std::string path, int deadlineMs) : name(std::move(path)) {
    made = mkfifo(name.c_str(), 0600) == 0;
    if (made) watcher = std::thread([this, deadlineMs] { Watch(deadlineMs); });
}

PlantedFifo::~PlantedFifo() { Stop(); }

void PlantedFifo::Watch(int deadlineMs) {
    std::unique_lock<std::mutex> guard(lock);
    if (stopped.wait_for(guard, std::chrono::milliseconds(deadlineMs), [this] { return stopRequested; })) return;
    deadlinePassed = true;
    // Read and write end in one: never waits, and releases an open waiting
    // for either end. Held until Stop, so a writer let through gets no SIGPIPE.
    heldOpen = open(name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

bool PlantedFifo::Stop() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopRequested = true;
    }
    stopped.notify_all();
    if (watcher.joinable()) watcher.join();
    if (heldOpen >= 0) {
        close(heldOpen);
        heldOpen = -1;
    }
    return deadlinePassed;
}
