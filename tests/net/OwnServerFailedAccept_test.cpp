// The own server when accepting a client fails: it keeps waiting for the
// next. The failure is brought about by the descriptor limit (RLIMIT_NOFILE),
// which Linux has and Windows has not (its handle table has no limit a
// process can lower), so this file runs on Linux only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Desktop.h"

namespace {

// The lowest descriptor number that is free: with the limit there, no new
// descriptor can be opened.
int LowestFreeDescriptor() {
    const int probe = open("/dev/null", O_RDONLY);
    if (probe >= 0) close(probe);
    return probe;
}

class OwnServerFailedAccept : public ConnectionWindowTest {};

TEST_F(OwnServerFailedAccept, KeepsWaitingForTheNextClient) {
    const std::uint16_t port = FreeLoopbackPort();
    StartServerOn(port);
    ASSERT_FALSE(HasFatalFailure());
    PeerConnection refusedByLimit = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(refusedByLimit.valid());
    PeerConnection next = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(next.valid());
    PumpFor(20);

    // No descriptor is free, so accepting fails.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    const int lowestFree = LowestFreeDescriptor();
    ASSERT_GE(lowestFree, 0);
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    app.AcceptStep();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_FALSE(app.peerAccepted);
    EXPECT_TRUE(app.active);
    EXPECT_TRUE(app.serverMode);

    // The next tick accepts the next client.
    for (int i = 0; i < 200 && !app.peerAccepted; ++i) {
        OnWorker([] { app.Tick(); });
        PumpFor(5);
    }
    EXPECT_TRUE(app.peerAccepted);
    EXPECT_TRUE(app.active);
}

}  // namespace
