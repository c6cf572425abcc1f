// A loopback listener whose accept queue is full, so that a further connect
// to it is neither accepted nor refused: it stays under way (the kernel
// drops its handshake and the connecting side keeps retrying). On Linux,
// and under Wine, whose sockets are the Linux kernel's; a real Windows
// refuses a connect to a full queue instead, and full() stays false there.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/LoopbackPeer.h"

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
    PeerSocket listener_ = kNoPeerSocket;
    std::vector<PeerSocket> fillers_;
    std::uint16_t port_ = 0;
    bool full_ = false;
};
