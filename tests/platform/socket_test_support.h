// Loopback helpers for the tests of the Windows Sockets layer: every socket
// here is made through the layer itself, on 127.0.0.1 only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/sockets.h"

// Windows Sockets started for the test and cleaned up after it.
class SocketsTest : public testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    }
    void TearDown() override { WSACleanup(); }
};

inline sockaddr_in LoopbackAddress(u_short port) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = static_cast<std::uint32_t>(htonl(INADDR_LOOPBACK));
    return address;
}

inline int BindTo(SOCKET s, u_short port) {
    sockaddr_in address = LoopbackAddress(port);
    return bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

inline int ConnectTo(SOCKET s, u_short port) {
    sockaddr_in address = LoopbackAddress(port);
    return connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

// The local port of a bound socket, in host order.
inline u_short LocalPort(SOCKET s) {
    sockaddr_in address;
    int length = sizeof address;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// A socket listening on a free loopback port.
struct Listener {
    SOCKET handle = INVALID_SOCKET;
    u_short port = 0;
};

inline Listener ListenOnLoopback(u_short port = 0, int backlog = 10) {
    Listener listener;
    listener.handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (BindTo(listener.handle, port) != 0 || listen(listener.handle, backlog) != 0) return Listener{};
    listener.port = LocalPort(listener.handle);
    return listener;
}

// Both ends of one loopback connection.
struct Connection {
    SOCKET client = INVALID_SOCKET;
    SOCKET server = INVALID_SOCKET;
};

inline Connection ConnectThrough(const Listener& listener) {
    Connection connection;
    connection.client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (ConnectTo(connection.client, listener.port) != 0) return connection;
    connection.server = accept(listener.handle, nullptr, nullptr);
    return connection;
}

// select on one socket's readability; waits up to waitMs.
inline bool IsReadable(SOCKET s, long waitMs = 0) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval timeout{waitMs / 1000, (waitMs % 1000) * 1000};
    select(0, &set, nullptr, nullptr, &timeout);
    return FD_ISSET(s, &set) != 0;
}

// Closes with a reset instead of an orderly close.
inline void CloseWithReset(SOCKET s) {
    linger abort{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    closesocket(s);
}

// The scheduler state of a thread of this process ('S' while it sleeps in a
// blocking system call).
inline char ThreadState(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

// Waits until the thread sleeps and stays asleep, that is blocks in a call.
inline bool WaitUntilBlocked(pid_t thread) {
    int asleep = 0;
    for (int i = 0; i < 2000 && asleep < 20; ++i) {
        asleep = ThreadState(thread) == 'S' ? asleep + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return asleep >= 20;
}
