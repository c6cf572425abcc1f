// ioctlsocket FIONBIO: a non-blocking socket's send, recv and accept return
// at once, with what they can do now or WSAEWOULDBLOCK.
#include <atomic>
#include <string>
#include <thread>

#include "tests/platform/socket_test_support.h"

namespace {

class SocketMode : public SocketsTest {
protected:
    static int SetNonBlocking(SOCKET s, bool on) {
        u_long argument = on ? 1 : 0;
        return ioctlsocket(s, FIONBIO, &argument);
    }

    // Waits (at most 5 s) until s has something to take.
    static bool Readable(SOCKET s) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval timeout{5, 0};
        return select(0, &set, nullptr, nullptr, &timeout) == 1;
    }

    // A connection whose receiving side reads nothing and takes little.
    void SetUp() override {
        SocketsTest::SetUp();
        listener_ = ListenOnLoopback();
        ASSERT_NE(listener_.handle, INVALID_SOCKET);
        connection_ = ConnectThrough(listener_);
        ASSERT_NE(connection_.server, INVALID_SOCKET);
        const int small = 4096;
        setsockopt(connection_.client, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
        setsockopt(connection_.server, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
    }

    Listener listener_;
    Connection connection_;
};

TEST_F(SocketMode, OnlyFionbioIsKnown) {
    u_long argument = 1;
    EXPECT_EQ(ioctlsocket(connection_.client, 0x4004667F, &argument), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    EXPECT_EQ(ioctlsocket(connection_.client, FIONBIO, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    EXPECT_EQ(ioctlsocket(0, FIONBIO, &argument), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(SocketMode, RecvAndAcceptWithNothingThereFailWithWouldBlock) {
    ASSERT_EQ(SetNonBlocking(connection_.server, true), 0);
    ASSERT_EQ(SetNonBlocking(listener_.handle, true), 0);
    char buffer[16];
    EXPECT_EQ(recv(connection_.server, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(accept(listener_.handle, nullptr, nullptr), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    // Data there is taken as ever; a client that waits is accepted, with the
    // listening socket's mode.
    ASSERT_EQ(send(connection_.client, "abc", 3, 0), 3);
    ASSERT_TRUE(Readable(connection_.server));
    EXPECT_EQ(recv(connection_.server, buffer, sizeof buffer, 0), 3);
    SOCKET next = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(ConnectTo(next, listener_.port), 0);
    ASSERT_TRUE(Readable(listener_.handle));
    const SOCKET accepted = accept(listener_.handle, nullptr, nullptr);
    ASSERT_NE(accepted, INVALID_SOCKET);
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    closesocket(accepted);
    closesocket(next);
}

TEST_F(SocketMode, SendTakesWhatFitsThenWouldBlock) {
    ASSERT_EQ(SetNonBlocking(connection_.client, true), 0);
    const std::string block(1 << 20, 'n');
    const int first = send(connection_.client, block.data(), static_cast<int>(block.size()), 0);
    ASSERT_NE(first, SOCKET_ERROR) << WSAGetLastError();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, static_cast<int>(block.size())) << "the buffers took a megabyte";
    EXPECT_EQ(send(connection_.client, block.data(), static_cast<int>(block.size()), 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    // Back in blocking mode, a send waits until the peer has read it all.
    ASSERT_EQ(SetNonBlocking(connection_.client, false), 0);
    std::atomic<long> read{0};
    std::thread reader([&] {
        char buffer[65536];
        while (read < first + 1000) {
            const int got = recv(connection_.server, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            read += got;
        }
    });
    EXPECT_EQ(send(connection_.client, block.data(), 1000, 0), 1000);
    reader.join();
    EXPECT_EQ(read.load(), first + 1000);
}

TEST_F(SocketMode, SendDoesNotWaitForAnotherThreadsSendUnderWay) {
    // A blocking send of one thread fills the buffers and waits for the peer.
    std::atomic<bool> done{false};
    std::thread blocked([&] {
        const std::string block(1 << 22, 'b');
        send(connection_.client, block.data(), static_cast<int>(block.size()), 0);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(done) << "the send did not block";

    // Another thread's send in non-blocking mode does not queue behind it:
    // its bytes may not go out in the middle of the other's.
    ASSERT_EQ(SetNonBlocking(connection_.client, true), 0);
    EXPECT_EQ(send(connection_.client, "x", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    closesocket(connection_.client);  // ends the blocked send
    blocked.join();
    EXPECT_TRUE(done);
}

}  // namespace
