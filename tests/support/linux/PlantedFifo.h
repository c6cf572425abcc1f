// A FIFO put at a name, as anyone who can write to the directory may. A
// program that opens it waits until the other end is opened; so that such a
// test fails instead of hanging, the FIFO opens itself (both ends at once)
// when the deadline passes, which lets every waiting open return.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class PlantedFifo {
public:
    explicit PlantedFifo(std::string path, int deadlineMs = 3000);
    // Stops as Stop() does.
    ~PlantedFifo();
    PlantedFifo(const PlantedFifo&) = delete;
    PlantedFifo& operator=(const PlantedFifo&) = delete;

    // Whether mkfifo succeeded.
    bool valid() const { return made; }
    const std::string& path() const { return name; }
    // Ends the watch; true when the deadline had already passed, that is,
    // when the code under test had not finished with the FIFO in time.
    bool Stop();

private:
    void Watch(int deadlineMs);

    std::string name;
    bool made = false;
    std::mutex lock;
    std::condition_variable stopped;
    bool stopRequested = false;
    bool deadlinePassed = false;
    int heldOpen = -1;
    std::thread watcher;
};
