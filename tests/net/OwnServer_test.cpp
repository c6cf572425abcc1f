// The own one-client server on 127.0.0.1, with peer clients of the test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Desktop.h"
#include "tests/support/WorkerCall.h"

namespace {

class OwnServerTest : public ConnectionWindowTest {
protected:
    AttemptResult Start(std::uint16_t port) {
        SetTarget("127.0.0.1", std::to_string(port));
        AttemptResult result = ResolveFailed;
        OnWorker([&] { result = app.StartServer(); });
        return result;
    }

    void TickOnWorker() {
        OnWorker([] { app.Tick(); });
    }

    // Ticks (at most about two seconds) until done() holds.
    void TickUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            TickOnWorker();
            PumpFor(5);
        }
    }

    void AcceptClient() {
        TickUntil([] { return app.peerAccepted.load() != 0; });
        ASSERT_TRUE(app.peerAccepted);
    }

    // Ticks until the log has grown by at least count pieces.
    void TickUntilLogged(int count) {
        const std::int32_t target = app.logSpans.GetCount() + count;
        TickUntil([target] { return app.logSpans.GetCount() >= target; });
        ASSERT_GE(app.logSpans.GetCount(), target) << LogText();
    }

    void ExpectUpAndWaiting(std::uint16_t port) {
        EXPECT_TRUE(app.active);
        EXPECT_TRUE(app.serverMode);
        EXPECT_FALSE(app.peerAccepted);
        EXPECT_EQ(TextOf(app.connectButton), "Trennen");
        EXPECT_TRUE(IsWindowEnabled(app.inputEdit));
        EXPECT_TRUE(LoopbackPortListening(port));
    }

    void ExpectIdle() {
        EXPECT_FALSE(app.active);
        EXPECT_FALSE(app.serverMode);
        EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
        EXPECT_EQ(TextOf(app.statusGroup), "Status : keine Verbindung");
        EXPECT_FALSE(IsWindowEnabled(app.inputEdit));
    }
};

TEST_F(OwnServerTest, StartsListeningAndShowsIt) {
    const std::uint16_t port = FreeLoopbackPort();
    app.sentBytes = 3;
    app.receivedBytes = 4;

    ASSERT_EQ(Start(port), Done);

    EXPECT_EQ(TextOf(app.statusGroup), "Status : Server läuft");
    EXPECT_EQ(TextOf(app.serverNameLabel), "Eigener Server auf 127.0.0.1 (127.0.0.1)");
    EXPECT_EQ(TextOf(app.portInfoLabel), "Port              : " + std::to_string(port));
    EXPECT_EQ(TextOf(app.receivedLabel), "empfangene Bytes : 0");
    EXPECT_EQ(TextOf(app.sentLabel), "gesendete Bytes  :  0");
    EXPECT_EQ(TextOf(app.serverButton), "eigenen Server erstellen");
    EXPECT_EQ(app.sentBytes, 0);
    EXPECT_EQ(app.receivedBytes, 0);
    EXPECT_EQ(GetFocus(), app.inputEdit);
    EXPECT_EQ(LogText(), "! Server auf Port " + std::to_string(port) + " läuft. (Stream: 0-127.0.0.1.bin)\r\n");
    EXPECT_TRUE(FileExists("0-127.0.0.1.bin"));
    ExpectUpAndWaiting(port);
}

TEST_F(OwnServerTest, PortInUseLeavesTheProgramIdle) {
    PeerListener other;
    ASSERT_TRUE(other.listening());

    ASSERT_EQ(Start(other.port()), Done);

    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : Server erstellen fehlgeschlagen");
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
    EXPECT_FALSE(IsWindowEnabled(app.inputEdit));
    EXPECT_EQ(LogText(), "");
    EXPECT_EQ(app.streamCounter, 0);
}

TEST_F(OwnServerTest, PortTextWithoutNumberStartsNothing) {
    SetTarget("127.0.0.1", "");
    AttemptResult result = ResolveFailed;
    OnWorker([&] { result = app.StartServer(); });

    EXPECT_EQ(result, Done);
    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : Server erstellen fehlgeschlagen");
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
    EXPECT_EQ(app.streamCounter, 0);
}

TEST_F(OwnServerTest, AcceptedClientIsPolledInTheSameTick) {
    const std::uint16_t port = FreeLoopbackPort();
    ASSERT_EQ(Start(port), Done);
    PeerConnection client = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(client.valid());
    ASSERT_TRUE(client.SendAll("hi"));
    ASSERT_TRUE(ListenSocketReadable());
    PumpFor(20);

    TickOnWorker();

    EXPECT_TRUE(app.peerAccepted);
    EXPECT_EQ(app.receivedBytes, 2);
    EXPECT_EQ(TextOf(app.receivedLabel), "empfangene Bytes : 2");
    EXPECT_EQ(FileContents("0-127.0.0.1.bin"), "hi");
    // Nothing listens while the client is served.
    EXPECT_FALSE(LoopbackPortListening(port));
}

TEST_F(OwnServerTest, SecondClientIsNotServedUntilTheFirstLeaves) {
    const std::uint16_t port = FreeLoopbackPort();
    ASSERT_EQ(Start(port), Done);
    PeerConnection first = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(first.valid());
    AcceptClient();

    PeerConnection second = PeerConnection::ConnectTo(port);
    EXPECT_FALSE(second.valid());

    first.Close();
    TickUntilLogged(4);
    EXPECT_TRUE(LogEndsWith(
        " \r\n! Verbindung zum Client beendet (Client gegangen)\r\n! Neue Streamdatei: 1-127.0.0.1.bin\r\n \r\n"));
    EXPECT_EQ(LastLogKinds(4), (std::vector<int>{Plain, Notice, Notice, Plain}));
    EXPECT_STREQ(app.streamPath, "1-127.0.0.1.bin");
    EXPECT_TRUE(FileExists("1-127.0.0.1.bin"));
    ExpectUpAndWaiting(port);

    PeerConnection next = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(next.valid());
    ASSERT_TRUE(next.SendAll("next"));
    TickUntil([] { return app.receivedBytes.load() == 4; });
    EXPECT_TRUE(app.peerAccepted);
    EXPECT_EQ(FileContents("1-127.0.0.1.bin"), "next");
    EXPECT_EQ(FileContents("0-127.0.0.1.bin"), "");
}

TEST_F(OwnServerTest, CountersGoOnOverAllClientsOfOneStart) {
    const std::uint16_t port = FreeLoopbackPort();
    ASSERT_EQ(Start(port), Done);
    std::int32_t total = 0;
    for (const std::string data : {"abc", "defgh"}) {
        PeerConnection client = PeerConnection::ConnectTo(port);
        ASSERT_TRUE(client.valid());
        ASSERT_TRUE(client.SendAll(data));
        total += static_cast<std::int32_t>(data.size());
        TickUntil([total] { return app.receivedBytes.load() == total; });
        client.Close();
        TickUntilLogged(4);
        ASSERT_FALSE(app.peerAccepted);
    }
    EXPECT_EQ(app.receivedBytes, 8);
    EXPECT_EQ(TextOf(app.receivedLabel), "empfangene Bytes : 8");
}

TEST_F(OwnServerTest, ListeningAgainFailsAndTheServerStops) {
    const std::uint16_t port = FreeLoopbackPort();
    ASSERT_EQ(Start(port), Done);
    PeerConnection client = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(client.valid());
    AcceptClient();
    // Someone else takes the port while the client is served.
    PeerListener other(port, true);
    ASSERT_TRUE(other.listening());

    client.Close();
    TickUntilLogged(2);

    EXPECT_EQ(LastLogKinds(2), (std::vector<int>{Plain, Notice}));
    EXPECT_TRUE(LogEndsWith(".bin)\r\n \r\n! Verbindung zum Client beendet (Client gegangen)\r\n"));
    // Server stopped: nothing up, but the controls stay as they were.
    EXPECT_FALSE(app.active);
    EXPECT_TRUE(app.serverMode);
    EXPECT_FALSE(app.peerAccepted);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : Server erstellen fehlgeschlagen");
    EXPECT_EQ(TextOf(app.connectButton), "Trennen");
    EXPECT_TRUE(IsWindowEnabled(app.inputEdit));
    EXPECT_TRUE(IsWindowEnabled(app.sendButton));
    EXPECT_EQ(app.streamCounter, 1);
    const std::int32_t logged = app.logSpans.GetCount();
    TickOnWorker();
    EXPECT_EQ(app.logSpans.GetCount(), logged);

    // Nothing is listening for the program: the other listener gets it all.
    other.Close();
    EXPECT_FALSE(LoopbackPortListening(port));

    // "Trennen" now asks for a new connection, as nothing is up.
    Click(app.connectButton);
    EXPECT_TRUE(app.connectRequested);
    EXPECT_FALSE(app.active);
}

TEST_F(OwnServerTest, DisconnectWithClientClosesBothSides) {
    const std::uint16_t port = FreeLoopbackPort();
    ASSERT_EQ(Start(port), Done);
    PeerConnection client = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(client.valid());
    AcceptClient();

    Click(app.connectButton);

    EXPECT_TRUE(client.WaitClosedByOther());
    ExpectIdle();
    EXPECT_FALSE(LoopbackPortListening(port));
    EXPECT_FALSE(app.connectRequested);
    // Left for the next server start to clear.
    EXPECT_TRUE(app.peerAccepted);
}

TEST_F(OwnServerTest, DisconnectWhileWaitingStopsListening) {
    const std::uint16_t port = FreeLoopbackPort();
    ASSERT_EQ(Start(port), Done);

    Click(app.serverButton);

    ExpectIdle();
    EXPECT_FALSE(LoopbackPortListening(port));
    EXPECT_FALSE(app.serverRequested);
}

// AcceptStep accepts under connectionLock once the poll has seen a client:
// should the client be gone by then, the accept must not wait for the next.
TEST_F(OwnServerTest, TheServersAcceptNeverWaits) {
    const std::uint16_t port = FreeLoopbackPort();
    ASSERT_EQ(Start(port), Done);
    SOCKET accepted = 0;
    int error = 0;

    {
        WorkerCall call([&] {
            accepted = accept(app.listenSocket, nullptr, nullptr);
            error = WSAGetLastError();
        });
        if (!call.Wait(5000)) {
            ADD_FAILURE() << "accept waited for a client";
            // A client lets it return, so the test ends.
            PeerConnection release = PeerConnection::ConnectTo(port);
            call.Wait(5000);
        }
    }

    EXPECT_EQ(accepted, INVALID_SOCKET);
    EXPECT_EQ(error, WSAEWOULDBLOCK);
    // A client that comes now is accepted, and its connection blocks for
    // sends as every connection does: a text larger than the buffers goes
    // out whole.
    PeerConnection client = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(client.valid());
    AcceptClient();
    const std::string text(600000, 'w');
    SetText(app.inputEdit, text);
    std::string received;
    std::thread reader([&] { received = client.ReadExactly(text.size() + 2, 20000); });
    OnWorker([] { app.SendInput(); });
    reader.join();
    EXPECT_EQ(received.size(), text.size() + 2);
    EXPECT_EQ(app.sentBytes.load(), static_cast<std::int32_t>(text.size() + 2));
}

}  // namespace
