// A peer for socket tests built straight on POSIX, so that it stays apart
// from the program's own socket layer: a listener on an ephemeral loopback
// port. Its header names no socket type, so it can sit beside the program's.
#pragma once

#include <string>

class PosixListener {
public:
    PosixListener();
    ~PosixListener();
    PosixListener(const PosixListener&) = delete;
    PosixListener& operator=(const PosixListener&) = delete;

    int port() const { return listenPort; }
    // Waits up to timeoutMs for a client; its descriptor, or -1.
    int Accept(int timeoutMs = 5000);

private:
    int fd = -1;
    int listenPort = 0;
};

// Reads what the peer sent until it closes or timeoutMs passes; closed says
// whether it closed.
std::string PosixReadUntilClosed(int fd, int timeoutMs, bool* closed);
void PosixClose(int fd);
