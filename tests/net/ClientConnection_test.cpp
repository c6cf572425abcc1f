// Connecting as a client to a peer server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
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
    EXPECT_EQ(LogText(),
              "! Mit localhost:" + std::to_string(server.port()) + " verbunden. (Stream: 0-localhost.bin)\r\n");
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

// How one port field text names a port: the peer listens on a free port in
// [lowest, highest] (a range where the text's form fits the field's five
// characters), and Text gives the field's text for that port. An empty range
// names no port: no attempt is made.
struct PortTextCase {
    const char* name;
    std::uint16_t lowest;
    std::uint16_t highest;
    std::string (*Text)(std::uint16_t port);
    bool shownAsDecimal;  // the label shows the port in decimal, else the text as typed
};

void PrintTo(const PortTextCase& c, std::ostream* out) { *out << c.name; }

std::string Printed(const char* format, long value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A listener on a free port of the range, searched from a random start: a
// port that another program holds is passed over.
std::unique_ptr<PeerListener> ListenInRange(std::uint16_t lowest, std::uint16_t highest) {
    const int width = highest - lowest + 1;
    const int start = static_cast<int>(std::random_device{}() % static_cast<unsigned>(width));
    for (int i = 0; i < width && i < 500; ++i) {
        auto listener = std::make_unique<PeerListener>(static_cast<std::uint16_t>(lowest + (start + i) % width));
        if (listener->listening()) return listener;
    }
    return nullptr;
}

class ClientPortTextTest : public ClientConnectionTest, public testing::WithParamInterface<PortTextCase> {};

TEST_P(ClientPortTextTest, ConnectsToThePortTheTextNames) {
    const PortTextCase& c = GetParam();
    SetHostResolverForTesting(nullptr);
    const bool attempt = c.lowest != 0;
    std::unique_ptr<PeerListener> server =
        attempt ? ListenInRange(c.lowest, c.highest) : std::make_unique<PeerListener>();
    ASSERT_TRUE(server != nullptr && server->listening()) << "no free port in " << c.lowest << "-" << c.highest;
    const std::string text = c.Text(server->port());
    SetTarget("127.0.0.1", text);

    ASSERT_EQ(Connect(), Done);

    if (!attempt) {
        ExpectFailedAttempt("Status : Verbindungsaufbau fehlgeschlagen");
        EXPECT_FALSE(server->HasPending(100));
        return;
    }
    EXPECT_TRUE(server->Accept().valid());
    ASSERT_TRUE(app.active);
    const std::string shown = c.shownAsDecimal ? std::to_string(server->port()) : text;
    EXPECT_EQ(TextOf(app.portInfoLabel), std::string(kPortLabelPrefix) + shown);
    EXPECT_EQ(LogText(), "! Mit 127.0.0.1:" + shown + " verbunden. (Stream: 0-127.0.0.1.bin)\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClientPortTextTest,
    testing::Values(PortTextCase{"Decimal", 1024, 65535, [](std::uint16_t p) { return Printed("%ld", p); }, true},
                    PortTextCase{"Hexadecimal", 1024, 0xfff, [](std::uint16_t p) { return Printed("0x%lx", p); }, true},
                    PortTextCase{"Octal", 1024, 07777, [](std::uint16_t p) { return Printed("0%lo", p); }, true},
                    PortTextCase{"TrailingLetters", 1024, 9999, [](std::uint16_t p) { return Printed("%lda", p); },
                                 true},
                    // The socket takes the low 16 bits; the label shows the number as typed.
                    PortTextCase{"Negative", 65536 - 9999, 65535,
                                 [](std::uint16_t p) { return Printed("%ld", p - 65536L); }, false},
                    PortTextCase{"Above65535", 1024, 99999 - 65536,
                                 [](std::uint16_t p) { return Printed("%ld", p + 65536L); }, false},
                    PortTextCase{"Empty", 0, 0, [](std::uint16_t) { return std::string(); }, false},
                    PortTextCase{"Letters", 0, 0, [](std::uint16_t) { return std::string("abc"); }, false}),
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
