// A session as a person has it, through the program's real main window and
// its worker: connect, receive, send by button and by Ctrl+Return,
// disconnect; then the own server with a client that comes and goes.
#include <gtest/gtest.h>

#include <string>

#include "app/AppContext.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ProgramWindow.h"

namespace {

class ProgramSessionTest : public ProgramWindowTest {
protected:
    static bool LogEndsWith(const std::string& tail) {
        const std::string log = TextOf(app.logView);
        return log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0;
    }

    // Waits, serving the worker, until the peer has received count bytes.
    static std::string ReadWhilePumping(PeerConnection& peer, std::size_t count) {
        std::string received;
        PumpUntil([&] {
            received += peer.ReadAvailable(1, 5);
            return received.size() >= count;
        });
        return received;
    }
};

TEST_F(ProgramSessionTest, ClientSessionThroughTheWindow) {
    PeerListener server;
    SetWindowTextA(app.hostEdit, "localhost");
    SetWindowTextA(app.portEdit, std::to_string(server.port()).c_str());

    Click(app.connectButton);
    ASSERT_TRUE(PumpUntil([] { return app.active.load() != 0; }));
    PeerConnection peer = server.Accept();
    ASSERT_TRUE(peer.valid());
    ASSERT_TRUE(PumpUntil([] { return TextOf(app.connectButton) == "Trennen"; }));
    EXPECT_EQ(TextOf(app.statusGroup), "Status : Verbindung aufgebaut");

    ASSERT_TRUE(peer.SendAll("Hallo\r\n"));
    EXPECT_TRUE(PumpUntil([] { return LogEndsWith("> Hallo\r\n"); })) << TextOf(app.logView);
    EXPECT_TRUE(PumpUntil([] { return TextOf(app.receivedLabel) == "empfangene Bytes : 7"; }));
    EXPECT_EQ(ProgramWindowTest::TextOf(app.logView).find("! Mit localhost:"), 0u);

    SetWindowTextA(app.inputEdit, "per Knopf");
    Click(app.sendButton);
    EXPECT_EQ(ReadWhilePumping(peer, 11), "per Knopf\r\n");

    SetWindowTextA(app.inputEdit, "per Tasten");
    PressKey(app.inputEdit, VK_RETURN, true);
    EXPECT_EQ(ReadWhilePumping(peer, 12), "per Tasten\r\n");
    EXPECT_TRUE(PumpUntil([] { return TextOf(app.sentLabel) == "gesendete Bytes  :  23"; }));
    EXPECT_EQ(TextOf(app.inputEdit), "");

    Click(app.connectButton);
    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
    EXPECT_TRUE(peer.WaitClosedByOther());
}

TEST_F(ProgramSessionTest, OwnServerSessionThroughTheWindow) {
    const std::uint16_t port = FreeLoopbackPort();
    SetWindowTextA(app.hostEdit, "127.0.0.1");
    SetWindowTextA(app.portEdit, std::to_string(port).c_str());

    Click(app.serverButton);
    ASSERT_TRUE(PumpUntil([] { return TextOf(app.statusGroup) == "Status : Server läuft"; }));

    for (const std::string data : {"erster", "zweiter"}) {
        PeerConnection client = PeerConnection::ConnectTo(port);
        ASSERT_TRUE(client.valid());
        ASSERT_TRUE(client.SendAll(data));
        EXPECT_TRUE(PumpUntil([&] { return LogEndsWith("> " + data); })) << TextOf(app.logView);
        client.Close();
        EXPECT_TRUE(PumpUntil([] { return LogEndsWith(".bin\r\n \r\n"); })) << TextOf(app.logView);
    }
    EXPECT_TRUE(PumpUntil([] { return TextOf(app.receivedLabel) == "empfangene Bytes : 13"; }));

    Click(app.serverButton);
    EXPECT_FALSE(app.active);
    EXPECT_FALSE(LoopbackPortListening(port));
}

}  // namespace
