// A loopback listener whose accept queue is full, so that a further connect
// to it is neither accepted nor refused: it stays under way (the kernel
// drops its SYNs and the connecting side keeps retrying).
#pragma once

#include <cstdint>
#include <vector>

class FullBacklogListener {
public:
    FullBacklogListener();
    ~FullBacklogListener();
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    // True once a connect no longer completed: the queue is full.
    bool full() const { return full_; }
    std::uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    std::vector<int> fillers_;
    std::uint16_t port_ = 0;
    bool full_ = false;
};
