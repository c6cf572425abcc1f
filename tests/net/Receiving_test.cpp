// Receiving over a connection: the stream file, the log, the counter, and
// the ends of a connection.
#include <gtest/gtest.h>

#include <string>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Desktop.h"

namespace {

class ReceivingTest : public ConnectionWindowTest {
protected:
    void ReceiveOnWorker() {
        OnWorker([] { app.ReceiveStep(); });
    }

    // Receives until the program has counted total bytes or nothing more
    // comes; returns the number of steps that took data.
    int ReceiveUntil(std::int32_t total) {
        int pieces = 0;
        for (int idle = 0; app.receivedBytes < total && idle < 400;) {
            const std::int32_t before = app.receivedBytes;
            ReceiveOnWorker();
            if (app.receivedBytes > before) {
                ++pieces;
                idle = 0;
            } else {
                ++idle;
                PumpFor(5);
            }
        }
        return pieces;
    }

    // Whether two byte strings are the same; where they are not, the first
    // offset at which they differ.
    static testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
        if (got == expected) return testing::AssertionSuccess();
        std::size_t at = 0;
        while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
        return testing::AssertionFailure()
               << got.size() << " bytes against " << expected.size() << ", first difference at byte " << at;
    }
};

TEST_F(ReceivingTest, DataGoesToStreamFileLogAndCounter) {
    PeerConnection server = ConnectToPeer();
    ASSERT_TRUE(server.SendAll("hello"));
    ASSERT_TRUE(DataSocketReadable());

    ReceiveOnWorker();

    EXPECT_EQ(FileContents("0-127.0.0.1.bin"), "hello");
    EXPECT_TRUE(LogEndsWith("> hello"));
    EXPECT_EQ(LastLogKinds(1), std::vector<int>{Received});
    EXPECT_EQ(app.receivedBytes, 5);
    EXPECT_EQ(TextOf(app.receivedLabel), "empfangene Bytes : 5");
    EXPECT_TRUE(app.active);
}

TEST_F(ReceivingTest, NothingWaitingChangesNothing) {
    PeerConnection server = ConnectToPeer();
    const std::string log = LogText();

    ReceiveOnWorker();

    EXPECT_EQ(LogText(), log);
    EXPECT_EQ(app.receivedBytes, 0);
    EXPECT_TRUE(app.active);
}

TEST_F(ReceivingTest, ZeroByteInsideTheData) {
    PeerConnection server = ConnectToPeer();
    const std::string data("ab\0cd\r\n", 7);
    ASSERT_TRUE(server.SendAll(data));
    ASSERT_TRUE(DataSocketReadable());

    ReceiveOnWorker();

    EXPECT_EQ(FileContents("0-127.0.0.1.bin"), data);
    EXPECT_EQ(app.receivedBytes, 7);
    EXPECT_EQ(TextOf(app.receivedLabel), "empfangene Bytes : 7");
    EXPECT_TRUE(LogEndsWith("\r\n> ab"));
}

TEST_F(ReceivingTest, MoreThanOneReceiveHoldsComesInPieces) {
    PeerConnection server = ConnectToPeer();
    const std::string data(25000, 'x');
    ASSERT_TRUE(server.SendAll(data));
    ASSERT_TRUE(DataSocketReadable());

    for (const char* label : {"empfangene Bytes : 10000", "empfangene Bytes : 20000", "empfangene Bytes : 25000"}) {
        ReceiveOnWorker();
        EXPECT_EQ(TextOf(app.receivedLabel), label);
    }

    EXPECT_EQ(LastLogKinds(3), (std::vector<int>{Received, Received, Received}));
    const std::int32_t count = app.logSpans.GetCount();
    for (std::int32_t i = count - 3; i < count; ++i) {
        EXPECT_LE(static_cast<const LogSpan*>(app.logSpans.GetAt(i))->length, 2 + 10000);
    }
    EXPECT_EQ(FileContents("0-127.0.0.1.bin"), data);
}

TEST_F(ReceivingTest, ServerClosesTheConnection) {
    PeerConnection server = ConnectToPeer();
    ASSERT_TRUE(server.SendAll("bye"));
    ASSERT_TRUE(DataSocketReadable());
    ReceiveOnWorker();
    server.Close();
    ASSERT_TRUE(DataSocketReadable());

    ReceiveOnWorker();

    EXPECT_TRUE(LogEndsWith("> bye \r\n! Verbindung vom Server getrennt\r\n \r\n"));
    EXPECT_EQ(LastLogKinds(3), (std::vector<int>{Plain, Notice, Plain}));
    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : keine Verbindung");
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
    EXPECT_FALSE(IsWindowEnabled(app.inputEdit));
    // The labels keep what they showed.
    EXPECT_EQ(TextOf(app.receivedLabel), "empfangene Bytes : 3");
}

TEST_F(ReceivingTest, ServerResetsTheConnection) {
    PeerConnection server = ConnectToPeer();
    server.Reset();
    ASSERT_TRUE(DataSocketReadable());

    ReceiveOnWorker();

    EXPECT_TRUE(LogEndsWith("! Fehler beim empfangen : 10054\r\n"));
    EXPECT_EQ(LastLogKinds(1), std::vector<int>{Notice});
    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : keine Verbindung");
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
}

TEST_F(ReceivingTest, ClientOfTheOwnServerResets) {
    const std::uint16_t port = FreeLoopbackPort();
    StartServerOn(port);
    PeerConnection client = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(client.valid());
    ASSERT_TRUE(ListenSocketReadable());
    OnWorker([] { app.AcceptStep(); });
    ASSERT_TRUE(app.peerAccepted);
    client.Reset();
    ASSERT_TRUE(DataSocketReadable());

    ReceiveOnWorker();

    EXPECT_TRUE(LogEndsWith("! Fehler beim empfangen : 10054\r\n"));
    EXPECT_FALSE(app.active);
    EXPECT_FALSE(app.serverMode);
    EXPECT_FALSE(LoopbackPortListening(port));
}

struct BulkCase {
    const char* name;
    bool ownServer;
};

void PrintTo(const BulkCase& c, std::ostream* out) { *out << c.name; }

class BulkReceivingTest : public ReceivingTest, public testing::WithParamInterface<BulkCase> {};

TEST_P(BulkReceivingTest, OneMegabyteArrivesByteExact) {
    const std::string data = PatternBytes(1 << 20, 7);
    PeerConnection peer;
    std::string streamFile;
    if (GetParam().ownServer) {
        const std::uint16_t port = FreeLoopbackPort();
        StartServerOn(port);
        peer = PeerConnection::ConnectTo(port);
        ASSERT_TRUE(peer.valid());
        ASSERT_TRUE(ListenSocketReadable());
        OnWorker([] { app.AcceptStep(); });
        ASSERT_TRUE(app.peerAccepted);
    } else {
        peer = ConnectToPeer();
    }
    streamFile = app.streamPath;
    peer.SendAllInBackground(data);

    const int pieces = ReceiveUntil(static_cast<std::int32_t>(data.size()));

    EXPECT_TRUE(peer.JoinSender());
    EXPECT_EQ(app.receivedBytes, static_cast<std::int32_t>(data.size()));
    EXPECT_GE(pieces, 105);  // at most 10000 bytes a receive
    const std::string captured = FileContents(streamFile);
    EXPECT_EQ(captured.size(), data.size());
    EXPECT_TRUE(SameBytes(captured, data));
    EXPECT_TRUE(app.active);
}

INSTANTIATE_TEST_SUITE_P(Modes, BulkReceivingTest,
                         testing::Values(BulkCase{"Client", false}, BulkCase{"OwnServer", true}),
                         [](const testing::TestParamInfo<BulkCase>& info) { return std::string(info.param.name); });

}  // namespace
