#include "tests/support/PosixListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

PosixListener::PosixListener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0) {
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        listenPort = ntohs(address.sin_port);
    }
}

PosixListener::~PosixListener() {
    if (fd >= 0) ::close(fd);
}

int PosixListener::Accept(int timeoutMs) {
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, timeoutMs) <= 0) return -1;
    return ::accept(fd, nullptr, nullptr);
}

std::string PosixReadUntilClosed(int fd, int timeoutMs, bool* closed) {
    std::string data;
    *closed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            *closed = true;
            break;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

void PosixClose(int fd) {
    if (fd >= 0) ::close(fd);
}
