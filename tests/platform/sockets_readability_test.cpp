// select marks a socket readable exactly when a recv or accept would not
// block, whatever Linux's poll says about sockets in other states.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/platform/socket_test_support.h"

namespace {

// What a recv or accept on the polled socket gives when it is marked.
enum class Then { kNotReadable, kAccepts, kReceivesData, kReceivesEnd, kReceivesReset };

struct ReadabilityCase {
    const char* name;
    // Builds the situation and returns the socket to poll.
    SOCKET (*arrange)(const Listener& listener, Connection* connection);
    Then then;
};

SOCKET Fresh(const Listener&, Connection*) { return socket(AF_INET, SOCK_STREAM, 0); }

SOCKET BoundOnly(const Listener&, Connection*) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    BindTo(s, 0);
    return s;
}

SOCKET ListeningIdle(const Listener& listener, Connection*) { return listener.handle; }

SOCKET ListeningWithClient(const Listener& listener, Connection* connection) {
    connection->client = socket(AF_INET, SOCK_STREAM, 0);
    ConnectTo(connection->client, listener.port);
    return listener.handle;
}

SOCKET ConnectedIdle(const Listener& listener, Connection* connection) {
    *connection = ConnectThrough(listener);
    return connection->server;
}

SOCKET WithData(const Listener& listener, Connection* connection) {
    *connection = ConnectThrough(listener);
    send(connection->client, "abc", 3, 0);
    return connection->server;
}

SOCKET PeerClosed(const Listener& listener, Connection* connection) {
    *connection = ConnectThrough(listener);
    closesocket(connection->client);
    return connection->server;
}

SOCKET PeerReset(const Listener& listener, Connection* connection) {
    *connection = ConnectThrough(listener);
    CloseWithReset(connection->client);
    return connection->server;
}

SOCKET ConnectFailed(const Listener&, Connection*) {
    Listener closed = ListenOnLoopback();
    closesocket(closed.handle);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ConnectTo(s, closed.port);
    return s;
}

const ReadabilityCase kCases[] = {
    {"Fresh", Fresh, Then::kNotReadable},
    {"BoundOnly", BoundOnly, Then::kNotReadable},
    {"ListeningIdle", ListeningIdle, Then::kNotReadable},
    {"ListeningWithClient", ListeningWithClient, Then::kAccepts},
    {"ConnectedIdle", ConnectedIdle, Then::kNotReadable},
    {"ConnectFailed", ConnectFailed, Then::kNotReadable},
    {"Data", WithData, Then::kReceivesData},
    {"PeerClosed", PeerClosed, Then::kReceivesEnd},
    {"PeerReset", PeerReset, Then::kReceivesReset},
};

void PrintTo(const ReadabilityCase& readabilityCase, std::ostream* out) { *out << readabilityCase.name; }

class Readability : public SocketsTest, public testing::WithParamInterface<ReadabilityCase> {};

TEST_P(Readability, MarksTheSocketExactlyWhenTheNextCallWouldNotBlock) {
    Listener listener = ListenOnLoopback();
    ASSERT_NE(listener.handle, INVALID_SOCKET);
    Connection connection;
    SOCKET polled = GetParam().arrange(listener, &connection);
    ASSERT_NE(polled, INVALID_SOCKET);

    Then then = GetParam().then;
    if (then == Then::kNotReadable) {
        EXPECT_FALSE(IsReadable(polled));
        EXPECT_FALSE(IsReadable(polled, 50));
        return;
    }
    // Loopback events arrive almost at once; the wait only covers a slow run.
    ASSERT_TRUE(IsReadable(polled, 5000));
    EXPECT_TRUE(IsReadable(polled)) << "a zero time-out sees it too";
    char buffer[16];
    switch (then) {
        case Then::kAccepts: EXPECT_NE(accept(polled, nullptr, nullptr), INVALID_SOCKET); break;
        case Then::kReceivesData: EXPECT_EQ(recv(polled, buffer, sizeof buffer, 0), 3); break;
        case Then::kReceivesEnd: EXPECT_EQ(recv(polled, buffer, sizeof buffer, 0), 0); break;
        case Then::kReceivesReset:
            EXPECT_EQ(recv(polled, buffer, sizeof buffer, 0), SOCKET_ERROR);
            EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
            break;
        case Then::kNotReadable: break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Readability, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReadabilityCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
