// The connection's receive buffer: a peer that sends faster than the
// program takes finds room for many ticks' receives in it, on a client
// connection and on the own server's client alike, and each receive still
// takes at most its 10000 bytes.
#include <gtest/gtest.h>

#include <string>

#include "app/AppContext.h"
#include "net/ReceiveBuffer.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/LoopbackPeer.h"

namespace {

// More than the system's own buffer holds (on Linux about 170 KB with the
// peer's small send buffer), less than the program's.
constexpr std::size_t kBurstBytes = 300000;
static_assert(kBurstBytes < 2 * kReceiveBufferBytes);

enum class Side { Client, OwnServer };

void PrintTo(Side side, std::ostream* out) { *out << (side == Side::Client ? "client" : "own server"); }

class ReceiveBufferTest : public ConnectionWindowTest, public testing::WithParamInterface<Side> {
protected:
    PeerConnection ConnectedPeer() {
        if (GetParam() == Side::Client) return ConnectToPeer();
        const std::uint16_t port = FreeLoopbackPort();
        StartServerOn(port);
        PeerConnection client = PeerConnection::ConnectTo(port);
        EXPECT_TRUE(ListenSocketReadable()) << "the client did not reach the own server";
        OnWorker([] { app.AcceptStep(); });
        EXPECT_TRUE(app.peerAccepted);
        return client;
    }
};

TEST_P(ReceiveBufferTest, BurstWaitsInTheConnectionWhileTheProgramTakesNothing) {
    PeerConnection peer = ConnectedPeer();
    ASSERT_TRUE(peer.valid());
    // The peer's own buffer small, so the burst has to fit on the program's
    // side.
    peer.ShrinkSendBuffer();

    peer.SendAllInBackground(PatternBytes(kBurstBytes));

    ASSERT_TRUE(peer.JoinSender(5000)) << "a burst of " << kBurstBytes
                                       << " bytes did not fit into the program's connection within 5 s";
    ASSERT_TRUE(DataSocketReadable());
    OnWorker([] { app.ReceiveStep(); });
    EXPECT_EQ(app.receivedBytes, 10000);
}

INSTANTIATE_TEST_SUITE_P(BothSides, ReceiveBufferTest, testing::Values(Side::Client, Side::OwnServer),
                         [](const testing::TestParamInfo<Side>& info) {
                             return info.param == Side::Client ? "Client" : "OwnServer";
                         });

}  // namespace
