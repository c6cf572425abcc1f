// A host that never answers (a listener whose queue is full drops the
// handshake) ends connect with the platform's time-out, and the socket may
// try again; the limit is shortened here through the layer's seam.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/platform/socket_test_support.h"
#include "tests/support/FullBacklogListener.h"
#include "tests/support/WorkerCall.h"

namespace {

constexpr int kLimitMs = 300;

class ConnectTimeLimit : public SocketsTest {
protected:
    void SetUp() override {
        SocketsTest::SetUp();
        SetConnectTimeLimitForTesting(kLimitMs);
    }
    void TearDown() override {
        SetConnectTimeLimitForTesting(0);
        SocketsTest::TearDown();
    }
};

TEST_F(ConnectTimeLimit, ASilentHostFailsWithTheTimeOutAndTheSocketMayTryAgain) {
    FullBacklogListener silent;
    ASSERT_TRUE(silent.full()) << "the listener's queue did not fill";
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    int result = 0;
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunAsWorker([&] {
        result = ConnectTo(s, silent.port());
        error = WSAGetLastError();
    })) << "connect still waits for the silent host";
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(error, WSAETIMEDOUT);
    EXPECT_GE(waited, std::chrono::milliseconds(kLimitMs)) << "it did not wait for the host at all";
    Listener answering = ListenOnLoopback();
    EXPECT_EQ(ConnectTo(s, answering.port), 0) << "the timed-out attempt was not dissolved";
    closesocket(s);
    closesocket(answering.handle);
}

}  // namespace
