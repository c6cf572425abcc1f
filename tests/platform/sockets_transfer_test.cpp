// connect, send and recv: whole buffers, the end of a connection, and the
// errors the application shows.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/platform/socket_test_support.h"

namespace {

using SocketTransfer = SocketsTest;

TEST_F(SocketTransfer, SendDeliversTheWholeBufferEvenWhenThePeerReadsSlowly) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    ASSERT_NE(connection.server, INVALID_SOCKET);
    // Far more than the socket buffers hold, so the kernel takes it in parts.
    std::vector<char> data(8 * 1024 * 1024);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
    int sent = 0;
    std::thread sender([&] { sent = send(connection.client, data.data(), static_cast<int>(data.size()), 0); });

    std::vector<char> received;
    std::vector<char> block(10000);
    while (received.size() < data.size()) {
        ASSERT_TRUE(IsReadable(connection.server, 10000)) << "no more bytes came after " << received.size();
        int n = recv(connection.server, block.data(), static_cast<int>(block.size()), 0);
        ASSERT_GT(n, 0);
        received.insert(received.end(), block.begin(), block.begin() + n);
    }
    sender.join();
    EXPECT_EQ(sent, static_cast<int>(data.size()));
    EXPECT_TRUE(received == data);
}

TEST_F(SocketTransfer, SendToAClosedPeerFailsAndTheProcessLives) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    ASSERT_NE(connection.server, INVALID_SOCKET);
    closesocket(connection.server);
    ASSERT_TRUE(IsReadable(connection.client, 5000));
    // The first send may still be taken; the peer's reset answers it, and a
    // later one fails (without SIGPIPE, which would end the process).
    int result = 0;
    for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i) {
        result = send(connection.client, "data", 4, 0);
        if (result != SOCKET_ERROR) IsReadable(connection.client, 20);
    }
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(SocketTransfer, RecvGivesZeroOnceThePeerHasClosed) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    ASSERT_EQ(send(connection.client, "last", 4, 0), 4);
    closesocket(connection.client);
    char buffer[16];
    EXPECT_EQ(recv(connection.server, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(recv(connection.server, buffer, sizeof buffer, 0), 0);
    EXPECT_EQ(recv(connection.server, buffer, sizeof buffer, 0), 0);
}

TEST_F(SocketTransfer, AResetStaysAResetForEveryLaterCall) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    CloseWithReset(connection.client);
    ASSERT_TRUE(IsReadable(connection.server, 5000));
    char buffer[16];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recv(connection.server, buffer, sizeof buffer, 0), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    }
    EXPECT_EQ(send(connection.server, "x", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    EXPECT_TRUE(IsReadable(connection.server));
}

TEST_F(SocketTransfer, TransfersOnASocketThatIsNotConnectedFailWithNotConnected) {
    Listener listener = ListenOnLoopback();
    const SOCKET unconnected[] = {socket(AF_INET, SOCK_STREAM, 0), listener.handle};
    char buffer[4];
    for (SOCKET s : unconnected) {
        EXPECT_EQ(send(s, "x", 1, 0), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
        EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
    }
}

TEST_F(SocketTransfer, PeekLeavesTheDataForTheNextRecv) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    ASSERT_EQ(send(connection.client, "abc", 3, 0), 3);
    char buffer[8] = {};
    ASSERT_TRUE(IsReadable(connection.server, 5000));
    EXPECT_EQ(recv(connection.server, buffer, sizeof buffer, MSG_PEEK), 3);
    EXPECT_EQ(recv(connection.server, buffer, sizeof buffer, 0), 3);
    EXPECT_STREQ(buffer, "abc");
}

// Connecting: refused and impossible targets, and a socket that is taken.
TEST_F(SocketTransfer, ConnectReportsWhyItFailed) {
    Listener gone = ListenOnLoopback();
    u_short closedPort = gone.port;
    closesocket(gone.handle);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(ConnectTo(s, closedPort), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);

    Listener listener = ListenOnLoopback();
    EXPECT_EQ(ConnectTo(s, listener.port), 0) << "a refused socket may try again";
    EXPECT_EQ(ConnectTo(s, listener.port), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEISCONN);

    // Linux would connect the any-address to this machine.
    SOCKET other = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any = LoopbackAddress(listener.port);
    any.sin_addr.s_addr = INADDR_ANY;
    EXPECT_EQ(connect(other, reinterpret_cast<sockaddr*>(&any), sizeof any), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRNOTAVAIL);
    EXPECT_EQ(ConnectTo(other, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRNOTAVAIL);
    EXPECT_EQ(ConnectTo(listener.handle, listener.port), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

}  // namespace
