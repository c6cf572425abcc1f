// bind and listen as the platform has them: no listening without an
// address, a port free again at once after a connection, and a port that
// another socket holds refused at bind.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/platform/socket_test_support.h"

namespace {

using ServerSockets = SocketsTest;

TEST_F(ServerSockets, ListenWithoutBindFailsWithInvalid) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(listen(s, 10), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    EXPECT_EQ(getsockname(s, nullptr, nullptr), SOCKET_ERROR) << "nothing was bound on the quiet";
}

TEST_F(ServerSockets, BindTwiceFailsWithInvalid) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(BindTo(s, 0), 0);
    EXPECT_EQ(BindTo(s, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

// How the connection on the server's port ends before the server starts
// again on it.
struct EndingCase {
    const char* name;
    bool serverClosesFirst;
    bool reset;
};

void PrintTo(const EndingCase& ending, std::ostream* out) { *out << ending.name; }

class Rebinding : public SocketsTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(Rebinding, AServerListensAgainOnItsPortRightAfterTheConnectionEnded) {
    Listener first = ListenOnLoopback();
    ASSERT_NE(first.handle, INVALID_SOCKET);
    Connection connection = ConnectThrough(first);
    ASSERT_NE(connection.server, INVALID_SOCKET);
    // As the application's own server: the listener goes once a client is in.
    closesocket(first.handle);
    SOCKET leaving = GetParam().serverClosesFirst ? connection.server : connection.client;
    SOCKET staying = GetParam().serverClosesFirst ? connection.client : connection.server;
    if (GetParam().reset) {
        CloseWithReset(leaving);
    } else {
        closesocket(leaving);
    }
    ASSERT_TRUE(IsReadable(staying, 5000));
    closesocket(staying);

    Listener again = ListenOnLoopback(first.port);
    ASSERT_NE(again.handle, INVALID_SOCKET) << "error " << WSAGetLastError();
    EXPECT_EQ(again.port, first.port);
    EXPECT_NE(ConnectThrough(again).server, INVALID_SOCKET);
}

const EndingCase kEndings[] = {
    {"ClientLeft", false, false},
    {"ServerClosed", true, false},
    {"ClientReset", false, true},
};

INSTANTIATE_TEST_SUITE_P(Endings, Rebinding, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(ServerSockets, APortThatAnotherSocketListensOnIsRefusedAtBind) {
    Listener listener = ListenOnLoopback();
    ASSERT_NE(listener.handle, INVALID_SOCKET);
    SOCKET second = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(BindTo(second, listener.port), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    EXPECT_EQ(listen(second, 10), SOCKET_ERROR);
}

TEST_F(ServerSockets, APortThatAnotherSocketIsBoundToIsRefusedAtBind) {
    // Linux would let both bind and refuse only the second listen.
    SOCKET first = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(BindTo(first, 0), 0);
    SOCKET second = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(BindTo(second, LocalPort(first)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);

    sockaddr_in any = LoopbackAddress(LocalPort(first));
    any.sin_addr.s_addr = INADDR_ANY;
    EXPECT_EQ(bind(second, reinterpret_cast<sockaddr*>(&any), sizeof any), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);

    u_short port = LocalPort(first);
    closesocket(first);
    EXPECT_EQ(BindTo(second, port), 0) << "free again once the first is closed";
}

TEST_F(ServerSockets, BindingAnAddressOfNoInterfaceFailsWithNotAvailable) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    address.sin_addr.s_addr = static_cast<std::uint32_t>(inet_addr("192.0.2.1"));  // documentation range
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRNOTAVAIL);
}

TEST_F(ServerSockets, BadAddressesAreRefused) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address - 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    address.sin_family = 23;  // the platform's IPv6
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
}

TEST_F(ServerSockets, AcceptGivesANewHandleAndThePeerAddressWhenAsked) {
    Listener listener = ListenOnLoopback();
    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(ConnectTo(client, listener.port), 0);
    sockaddr_in peer;
    int length = sizeof peer;
    SOCKET accepted = accept(listener.handle, reinterpret_cast<sockaddr*>(&peer), &length);
    ASSERT_NE(accepted, INVALID_SOCKET);
    EXPECT_NE(accepted, client);
    EXPECT_NE(accepted, listener.handle);
    EXPECT_EQ(length, static_cast<int>(sizeof peer));
    EXPECT_EQ(peer.sin_family, AF_INET);
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ntohs(peer.sin_port), LocalPort(client));
}

TEST_F(ServerSockets, AcceptOnASocketThatDoesNotListenFailsWithInvalid) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(accept(s, nullptr, nullptr), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

}  // namespace
