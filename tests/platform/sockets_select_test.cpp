// select and the fd_set: the platform's set of at most 64 sockets, over
// poll, so descriptor numbers do not matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/platform/socket_test_support.h"

namespace {

using SocketSelect = SocketsTest;

TEST(FdSet, HoldsEachSocketOnceAndAtMostSixtyFour) {
    fd_set set;
    FD_ZERO(&set);
    EXPECT_EQ(set.fd_count, 0u);
    FD_SET(0x104, &set);
    FD_SET(0x104, &set);
    EXPECT_EQ(set.fd_count, 1u);
    EXPECT_TRUE(FD_ISSET(0x104, &set));
    EXPECT_FALSE(FD_ISSET(0x108, &set));
    for (SOCKET s = 1; s <= 100; ++s) FD_SET(0x1000 + s, &set);
    EXPECT_EQ(set.fd_count, 64u);
    EXPECT_TRUE(FD_ISSET(0x1000 + 63, &set));
    EXPECT_FALSE(FD_ISSET(0x1000 + 64, &set));
    FD_ZERO(&set);
    EXPECT_FALSE(FD_ISSET(0x104, &set));
}

TEST_F(SocketSelect, KeepsOnlyTheReadySocketsInTheirOrderAndCountsThem) {
    Listener listener = ListenOnLoopback();
    Connection connections[3];
    for (Connection& connection : connections) connection = ConnectThrough(listener);
    ASSERT_EQ(send(connections[0].client, "a", 1, 0), 1);
    ASSERT_EQ(send(connections[2].client, "c", 1, 0), 1);
    ASSERT_TRUE(IsReadable(connections[0].server, 5000));
    ASSERT_TRUE(IsReadable(connections[2].server, 5000));
    SOCKET fresh = socket(AF_INET, SOCK_STREAM, 0);

    fd_set readSet, writeSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    for (SOCKET s : {connections[2].server, fresh, connections[1].server, connections[0].server}) FD_SET(s, &readSet);
    FD_SET(fresh, &writeSet);
    FD_SET(connections[1].server, &writeSet);
    timeval zero{0, 0};
    EXPECT_EQ(select(0, &readSet, &writeSet, nullptr, &zero), 3);
    ASSERT_EQ(readSet.fd_count, 2u);
    EXPECT_EQ(readSet.fd_array[0], connections[2].server);
    EXPECT_EQ(readSet.fd_array[1], connections[0].server);
    ASSERT_EQ(writeSet.fd_count, 1u) << "a socket that is not connected is never writable";
    EXPECT_EQ(writeSet.fd_array[0], connections[1].server);
}

TEST_F(SocketSelect, WaitsForDataUpToTheTimeOut) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(connection.server, &set);
    timeval short_wait{0, 50000};
    EXPECT_EQ(select(0, &set, nullptr, nullptr, &short_wait), 0);
    EXPECT_EQ(set.fd_count, 0u);

    std::atomic<pid_t> waiter{0};
    int result = 0;
    std::thread thread([&] {
        waiter = gettid();
        fd_set waiting;
        FD_ZERO(&waiting);
        FD_SET(connection.server, &waiting);
        timeval long_wait{60, 0};
        result = select(0, &waiting, nullptr, nullptr, &long_wait);
    });
    while (waiter.load() == 0) std::this_thread::yield();
    ASSERT_TRUE(WaitUntilBlocked(waiter.load()));
    send(connection.client, "x", 1, 0);
    thread.join();
    EXPECT_EQ(result, 1);
}

TEST_F(SocketSelect, FailsForSetsWithoutSocketsOrWithAValueThatIsNone) {
    timeval zero{0, 0};
    fd_set set;
    FD_ZERO(&set);
    EXPECT_EQ(select(0, &set, nullptr, nullptr, &zero), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    EXPECT_EQ(select(0, nullptr, nullptr, nullptr, &zero), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

    SOCKET open = socket(AF_INET, SOCK_STREAM, 0);
    FD_SET(open, &set);
    FD_SET(0, &set);
    EXPECT_EQ(select(0, &set, nullptr, nullptr, &zero), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(set.fd_count, 0u) << "a failed select marks nothing";

    FD_SET(open, &set);
    timeval negative{-1, 0};
    EXPECT_EQ(select(0, &set, nullptr, nullptr, &negative), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

// Opens files until the next descriptor number is at least floor; returns
// them, to be closed by the caller.
std::vector<int> FillDescriptorsBelow(int floor) {
    std::vector<int> files;
    for (;;) {
        int file = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (file < 0) break;
        files.push_back(file);
        if (file >= floor) break;
    }
    return files;
}

TEST_F(SocketSelect, TwoHundredSocketsAboveDescriptor1024PollCorrectly) {
    constexpr rlim_t kNeeded = 4096;
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kNeeded) {
        GTEST_SKIP() << "the hard descriptor limit " << limit.rlim_max << " is below " << kNeeded;
    }
    if (limit.rlim_cur < kNeeded) {
        limit.rlim_cur = kNeeded;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    std::vector<int> files = FillDescriptorsBelow(1100);
    ASSERT_GE(files.back(), 1100);

    Listener listener = ListenOnLoopback(0, 200);
    ASSERT_NE(listener.handle, INVALID_SOCKET);
    std::vector<Connection> connections(100);  // 200 connected sockets
    for (Connection& connection : connections) {
        connection = ConnectThrough(listener);
        ASSERT_NE(connection.server, INVALID_SOCKET) << WSAGetLastError();
    }
    int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GT(probe, 1024) << "the sockets' descriptors lie above 1024";
    close(probe);

    std::vector<bool> hasData(connections.size());
    for (std::size_t i = 0; i < connections.size(); ++i) {
        hasData[i] = i % 3 == 1;
        if (hasData[i]) {
            ASSERT_EQ(send(connections[i].client, "d", 1, 0), 1);
        }
    }
    ASSERT_TRUE(IsReadable(connections[97].server, 5000));  // the last one sent
    // Both ends of each connection, in sets of at most 64.
    for (std::size_t first = 0; first < connections.size(); first += 32) {
        fd_set set;
        FD_ZERO(&set);
        std::size_t end = std::min(first + 32, connections.size());
        for (std::size_t i = first; i < end; ++i) {
            FD_SET(connections[i].server, &set);
            FD_SET(connections[i].client, &set);
        }
        timeval zero{0, 0};
        int expected = 0;
        for (std::size_t i = first; i < end; ++i) expected += hasData[i] ? 1 : 0;
        EXPECT_EQ(select(0, &set, nullptr, nullptr, &zero), expected);
        for (std::size_t i = first; i < end; ++i) {
            EXPECT_EQ(FD_ISSET(connections[i].server, &set) != 0, hasData[i]) << "connection " << i;
            EXPECT_FALSE(FD_ISSET(connections[i].client, &set)) << "connection " << i;
        }
    }
    for (int file : files) close(file);
}

}  // namespace
