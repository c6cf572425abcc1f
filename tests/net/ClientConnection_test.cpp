// Connecting as a client to a peer server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/HostResolverSeam.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Desktop.h"

namespace {

constexpr char kPortLabelPrefix[] = "Port              : ";

std::atomic<int> resolverCalls{0};

// Answers without a name server: "peer.test" is 127.0.0.1 with an official
// name of its own, everything else does not resolve.
bool TestResolver(const char* name, char* canonicalName, std::size_t canonicalSize, std::uint32_t* address) {
    ++resolverCalls;
    if (std::strcmp(name, "peer.test") != 0) return false;
    std::snprintf(canonicalName, canonicalSize, "%s", "official-peer.test");
    const unsigned char loopback[4] = {127, 0, 0, 1};
    std::memcpy(address, loopback, sizeof loopback);
    return true;
}

class ClientConnectionTest : public ConnectionWindowTest {
protected:
    void TearDown() override {
        SetHostResolverForTesting(nullptr);
        ConnectionWindowTest::TearDown();
    }

    AttemptResult Connect() {
        AttemptResult result = ResolveFailed;
        OnWorker([&] { result = app.ConnectAsClient(); });
        return result;
    }

    // The state after a failed attempt: idle, the caption given, nothing
    // logged, no stream file started.
    void ExpectFailedAttempt(const char* caption) {
        EXPECT_FALSE(app.active);
        EXPECT_EQ(TextOf(app.statusGroup), caption);
        EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
        EXPECT_FALSE(IsWindowEnabled(app.inputEdit));
        EXPECT_FALSE(IsWindowEnabled(app.sendButton));
        EXPECT_EQ(LogText(), "");
        EXPECT_EQ(app.streamCounter, 0);
    }
};

TEST_F(ClientConnectionTest, ConnectsAndShowsTheConnection) {
    PeerListener server;
    ASSERT_TRUE(server.listening());
    SetTarget("localhost", std::to_string(server.port()));
    // Counters of an earlier connection start again from zero.
    app.sentBytes = 7;
    app.receivedBytes = 9;

    ASSERT_EQ(Connect(), Done);

    PeerConnection peer = server.Accept();
    EXPECT_TRUE(peer.valid());
    EXPECT_TRUE(app.active);
    EXPECT_FALSE(app.serverMode);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : Verbindung aufgebaut");
    EXPECT_EQ(TextOf(app.connectButton), "Trennen");
    EXPECT_EQ(TextOf(app.serverNameLabel), "Servername : localhost (127.0.0.1)");
    EXPECT_EQ(TextOf(app.portInfoLabel), kPortLabelPrefix + std::to_string(server.port()));
    EXPECT_EQ(TextOf(app.receivedLabel), "empfangene Bytes : 0");
    EXPECT_EQ(TextOf(app.sentLabel), "gesendete Bytes  :  0");
    EXPECT_EQ(app.sentBytes, 0);
    EXPECT_EQ(app.receivedBytes, 0);
    for (HWND control : {app.inputEdit, app.sendButton, app.statusGroup, app.serverNameLabel, app.portInfoLabel,
                         app.receivedLabel, app.sentLabel}) {
        EXPECT_TRUE(IsWindowEnabled(control));
    }
    EXPECT_EQ(GetFocus(), app.inputEdit);
    EXPECT_EQ(LogText(), "! Mit localhost:" + std::to_string(server.port()) +
                             " verbunden. (Stream: 0-localhost.bin)\r\n");
    EXPECT_EQ(LastLogKinds(2), std::vector<int>{Notice});
    EXPECT_STREQ(app.streamPath, "0-localhost.bin");
    EXPECT_TRUE(FileExists("0-localhost.bin"));
    EXPECT_EQ(FileContents("0-localhost.bin"), "");
}

// Ctrl+Return is possible as soon as the connection's controls are enabled,
// while the worker is still setting the window up; what goes out then is
// counted, not wiped by the counters' start from zero.
WNDPROC statusPreviousProc = nullptr;
LRESULT CALLBACK SendWhenShownUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcA(statusPreviousProc, window, message, wParam, lParam);
    if (message == WM_SETTEXT && lParam != 0 &&
        std::strcmp(reinterpret_cast<const char*>(lParam), "Status : Verbindung aufgebaut") == 0) {
        SetWindowTextA(app.inputEdit, "line");
        app.SendInput();
    }
    return result;
}

TEST_F(ClientConnectionTest, TextSentWhileTheConnectionIsShownIsCounted) {
    PeerListener server;
    ASSERT_TRUE(server.listening());
    SetTarget("localhost", std::to_string(server.port()));
    statusPreviousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(app.statusGroup, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SendWhenShownUp)));

    ASSERT_EQ(Connect(), Done);
    SetWindowLongPtrA(app.statusGroup, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusPreviousProc));

    PeerConnection peer = server.Accept();
    ASSERT_TRUE(peer.valid());
    EXPECT_EQ(peer.ReadExactly(6), "line\r\n");
    EXPECT_EQ(app.sentBytes, 6);
    EXPECT_EQ(TextOf(app.sentLabel), "gesendete Bytes  :  6");
}

TEST_F(ClientConnectionTest, ShowsTheOfficialNameOfTheHost) {
    SetHostResolverForTesting(TestResolver);
    PeerListener server;
    SetTarget("peer.test", std::to_string(server.port()));

    ASSERT_EQ(Connect(), Done);

    EXPECT_TRUE(server.Accept().valid());
    EXPECT_EQ(TextOf(app.serverNameLabel), "Servername : official-peer.test (127.0.0.1)");
    // The stream file takes the first ten characters of that name.
    EXPECT_STREQ(app.streamPath, "0-official-p.bin");
    EXPECT_EQ(LogText(), "! Mit official-peer.test:" + std::to_string(server.port()) +
                             " verbunden. (Stream: 0-official-p.bin)\r\n");
}

TEST_F(ClientConnectionTest, RefusedConnectionLeavesTheFieldsAndLabels) {
    const std::uint16_t port = FreeLoopbackPort();
    SetTarget("127.0.0.1", std::to_string(port));
    SetText(app.serverNameLabel, "Servername : earlier");
    SetText(app.receivedLabel, "empfangene Bytes : 12");

    ASSERT_EQ(Connect(), Done);

    ExpectFailedAttempt("Status : Verbindungsaufbau fehlgeschlagen");
    EXPECT_EQ(TextOf(app.serverNameLabel), "Servername : earlier");
    EXPECT_EQ(TextOf(app.receivedLabel), "empfangene Bytes : 12");
}

TEST_F(ClientConnectionTest, NameThatDoesNotResolveIsReportedForTheRetryPrompt) {
    SetHostResolverForTesting(TestResolver);
    SetTarget("unknown.test", "80");

    EXPECT_EQ(Connect(), ResolveFailed);

    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : keine Verbindung");
    EXPECT_EQ(LogText(), "");
}

TEST_F(ClientConnectionTest, EveryAttemptStartsFromIdle) {
    PeerListener first;
    ConnectClientTo(first.port());
    PeerConnection firstPeer = first.Accept();
    ASSERT_TRUE(firstPeer.valid());

    const std::uint16_t refused = FreeLoopbackPort();
    SetTarget("127.0.0.1", std::to_string(refused));
    ASSERT_EQ(Connect(), Done);

    EXPECT_TRUE(firstPeer.WaitClosedByOther());
    EXPECT_FALSE(app.active);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : Verbindungsaufbau fehlgeschlagen");
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
}

struct PortTextCase {
    const char* name;
    const char* text;
    std::uint16_t socketPort;  // 0: no attempt is made
    const char* shown;
};

void PrintTo(const PortTextCase& c, std::ostream* out) { *out << c.name; }

class ClientPortTextTest : public ClientConnectionTest, public testing::WithParamInterface<PortTextCase> {
protected:
    // Several cases need the same fixed port, and test cases may run side by
    // side: wait for the port while another case holds it. Reusable, since
    // an earlier run may have left the port closing.
    static std::unique_ptr<PeerListener> ListenOn(std::uint16_t port) {
        auto listener = std::make_unique<PeerListener>(port, true);
        for (int i = 0; i < 200 && !listener->listening(); ++i) {
            PumpFor(50);
            listener = std::make_unique<PeerListener>(port, true);
        }
        return listener;
    }
};

TEST_P(ClientPortTextTest, ConnectsToThePortTheTextNames) {
    const PortTextCase& c = GetParam();
    SetHostResolverForTesting(nullptr);
    std::unique_ptr<PeerListener> server = ListenOn(c.socketPort ? c.socketPort : FreeLoopbackPort());
    ASSERT_TRUE(server->listening()) << "port " << c.socketPort << " is not free here";
    SetTarget("127.0.0.1", c.text);

    ASSERT_EQ(Connect(), Done);

    if (c.socketPort == 0) {
        ExpectFailedAttempt("Status : Verbindungsaufbau fehlgeschlagen");
        EXPECT_FALSE(server->HasPending(100));
        return;
    }
    EXPECT_TRUE(server->Accept().valid());
    ASSERT_TRUE(app.active);
    EXPECT_EQ(TextOf(app.portInfoLabel), std::string(kPortLabelPrefix) + c.shown);
    EXPECT_EQ(LogText(), std::string("! Mit 127.0.0.1:") + c.shown + " verbunden. (Stream: 0-127.0.0.1.bin)\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClientPortTextTest,
    testing::Values(PortTextCase{"Decimal", "80", 80, "80"}, PortTextCase{"Hexadecimal", "0x50", 80, "80"},
                    PortTextCase{"Octal", "010", 8, "8"}, PortTextCase{"TrailingLetters", "80ab", 80, "80"},
                    PortTextCase{"MinusOne", "-1", 65535, "-1"}, PortTextCase{"Above65535", "70000", 4464, "70000"},
                    PortTextCase{"Empty", "", 0, ""}, PortTextCase{"Letters", "abc", 0, ""}),
    [](const testing::TestParamInfo<PortTextCase>& info) { return std::string(info.param.name); });

TEST_F(ClientConnectionTest, PortTextWithoutNumberResolvesNothing) {
    SetHostResolverForTesting(TestResolver);
    resolverCalls = 0;
    SetTarget("peer.test", "port");

    ASSERT_EQ(Connect(), Done);

    EXPECT_EQ(resolverCalls, 0);
    ExpectFailedAttempt("Status : Verbindungsaufbau fehlgeschlagen");
}

}  // namespace
