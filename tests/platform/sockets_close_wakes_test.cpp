// closesocket from another thread ends a call that is blocked in the same
// socket: the call fails at once, and the socket is released after it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/socket_test_support.h"
#include "tests/support/WorkerCall.h"

namespace {

// A call that blocks in a socket until something happens to it.
struct BlockedCall {
    std::function<SOCKET()> socketToClose;  // read once the call blocks
    std::function<int()> call;              // SOCKET_ERROR or a result
};

struct WakeCase {
    const char* name;
    BlockedCall (*arrange)(std::vector<SOCKET>* keep);
};

void PrintTo(const WakeCase& wakeCase, std::ostream* out) { *out << wakeCase.name; }

BlockedCall SendToAPeerThatStopsReading(std::vector<SOCKET>* keep) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    keep->push_back(connection.server);
    auto data = std::make_shared<std::vector<char>>(64 * 1024 * 1024, 'x');
    SOCKET s = connection.client;
    return {[s] { return s; }, [s, data] { return send(s, data->data(), static_cast<int>(data->size()), 0); }};
}

BlockedCall RecvWithNothingToRead(std::vector<SOCKET>* keep) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    keep->push_back(connection.client);
    SOCKET s = connection.server;
    return {[s] { return s; },
            [s] {
                char buffer[16];
                return recv(s, buffer, sizeof buffer, 0);
            }};
}

BlockedCall AcceptWithNoClient(std::vector<SOCKET>*) {
    SOCKET s = ListenOnLoopback().handle;
    return {[s] { return s; }, [s] { return accept(s, nullptr, nullptr) == INVALID_SOCKET ? SOCKET_ERROR : 0; }};
}

BlockedCall ConnectToAFullListener(std::vector<SOCKET>* keep) {
    // With its queue full, the listener drops further handshakes, so the
    // next connect waits for the retries.
    Listener listener = ListenOnLoopback(0, 0);
    keep->push_back(listener.handle);
    auto connecting = std::make_shared<std::atomic<SOCKET>>(INVALID_SOCKET);
    u_short port = listener.port;
    return {[connecting] { return connecting->load(); },
            [connecting, port] {
                for (int i = 0; i < 64; ++i) {
                    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
                    connecting->store(s);
                    if (ConnectTo(s, port) != 0) return SOCKET_ERROR;
                }
                return 0;
            }};
}

BlockedCall SelectWithoutTimeOut(std::vector<SOCKET>* keep) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    keep->push_back(connection.client);
    SOCKET s = connection.server;
    return {[s] { return s; },
            [s] {
                fd_set set;
                FD_ZERO(&set);
                FD_SET(s, &set);
                return select(0, &set, nullptr, nullptr, nullptr);
            }};
}

const WakeCase kCases[] = {
    {"Send", SendToAPeerThatStopsReading}, {"Recv", RecvWithNothingToRead},  {"Accept", AcceptWithNoClient},
    {"Connect", ConnectToAFullListener},   {"Select", SelectWithoutTimeOut},
};

class CloseWakes : public SocketsTest, public testing::WithParamInterface<WakeCase> {};

TEST_P(CloseWakes, TheBlockedCallFailsAndTheHandleIsGone) {
    std::vector<SOCKET> keep;
    BlockedCall blocked = GetParam().arrange(&keep);
    std::atomic<pid_t> caller{0};
    int result = 0, error = 0;
    WorkerCall thread([&] {
        caller = gettid();
        result = blocked.call();
        error = WSAGetLastError();
    });
    while (caller.load() == 0) std::this_thread::yield();
    ASSERT_TRUE(WaitUntilBlocked(caller.load())) << "the call did not block";

    SOCKET target = blocked.socketToClose();
    EXPECT_EQ(closesocket(target), 0);
    ASSERT_TRUE(thread.Wait()) << "closing the socket did not wake the blocked call";
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(error, WSAEINTR);
    EXPECT_EQ(closesocket(target), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

INSTANTIATE_TEST_SUITE_P(Calls, CloseWakes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

using CloseReleases = SocketsTest;

TEST_F(CloseReleases, ThePeerSeesTheEndOnceTheWokenCallHasLeft) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    std::atomic<pid_t> caller{0};
    WorkerCall thread([&] {
        caller = gettid();
        char buffer[16];
        recv(connection.server, buffer, sizeof buffer, 0);
    });
    while (caller.load() == 0) std::this_thread::yield();
    ASSERT_TRUE(WaitUntilBlocked(caller.load()));
    closesocket(connection.server);
    ASSERT_TRUE(thread.Wait()) << "closing the socket did not wake the blocked receive";
    ASSERT_TRUE(IsReadable(connection.client, 5000));
    char buffer[16];
    EXPECT_EQ(recv(connection.client, buffer, sizeof buffer, 0), 0);
}

TEST_F(CloseReleases, AListenerClosedDuringAcceptNoLongerTakesClients) {
    Listener listener = ListenOnLoopback();
    std::atomic<pid_t> caller{0};
    WorkerCall thread([&] {
        caller = gettid();
        accept(listener.handle, nullptr, nullptr);
    });
    while (caller.load() == 0) std::this_thread::yield();
    ASSERT_TRUE(WaitUntilBlocked(caller.load()));
    closesocket(listener.handle);
    ASSERT_TRUE(thread.Wait()) << "closing the listener did not wake the blocked accept";
    SOCKET late = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(ConnectTo(late, listener.port), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
}

}  // namespace
