#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/HostResolverSeam.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/TestWindowClass.h"
#include "tools/LookupEndpointForTesting.h"

namespace {

const char kRetryText[] = "Servername konnte nicht aufgelöst werden.\r\nErneut versuchen?";
constexpr char kUnresolvable[] = "nirgendwo.test";

// Resolves localhost only (dotted addresses never reach it), without any name server, and records
// what each attempt saw of the two buttons.
std::atomic<int> resolveCalls{0};
std::atomic<int> resolvesWithButtonsEnabled{0};

bool LoopbackOnlyResolver(const char* name, char* canonicalName, std::size_t canonicalSize, std::uint32_t* address) {
    ++resolveCalls;
    if (IsWindowEnabled(app.connectButton) || IsWindowEnabled(app.serverButton)) ++resolvesWithButtonsEnabled;
    if (std::strcmp(name, "localhost") != 0) return false;
    std::snprintf(canonicalName, canonicalSize, "%s", name);
    *address = htonl(0x7F000001u);
    return true;
}

class TickTest : public ConnectionWindowTest {
protected:
    void SetUp() override {
        ConnectionWindowTest::SetUp();
        SetHostResolverForTesting(LoopbackOnlyResolver);
        resolveCalls = 0;
        resolvesWithButtonsEnabled = 0;
        // The prompt repeats only while the worker is meant to run.
        app.workerRunning = 1;
    }
    void TearDown() override {
        ConnectionWindowTest::TearDown();
        SetHostResolverForTesting(nullptr);
    }
    static void TickOnWorker() {
        OnWorker([] { app.Tick(); });
    }
    // Connects as a client; the peer's "Antwort" then waits at the program's
    // socket for the next receive.
    void ConnectWithAnswerWaiting() {
        answeringPeer_ = ConnectToPeer();
        ASSERT_TRUE(answeringPeer_.valid());
        ASSERT_TRUE(answeringPeer_.SendAll("Antwort"));
        PumpFor(100);
    }

private:
    PeerConnection answeringPeer_;
};

TEST_F(TickTest, AnIdleTickDoesNothing) {
    const SOCKET dataSocket = app.dataSocket;
    TickOnWorker();
    EXPECT_EQ(resolveCalls.load(), 0);
    EXPECT_EQ(app.logSpans.GetCount(), 0);
    EXPECT_EQ(app.dataSocket, dataSocket);
}

// Both requests in one period: the connection comes first, and the server
// start that follows begins by closing it again.
TEST_F(TickTest, ConnectRequestIsServedBeforeServerRequest) {
    PeerListener listener;
    SetTarget("127.0.0.1", std::to_string(listener.port()));
    Click(app.connectButton);
    Click(app.serverButton);
    ASSERT_TRUE(app.connectRequested);
    ASSERT_TRUE(app.serverRequested);

    TickOnWorker();

    PeerConnection peer = listener.Accept(2000);
    ASSERT_TRUE(peer.valid()) << "the connection was made";
    EXPECT_TRUE(peer.WaitClosedByOther()) << "and closed by the server start";
    EXPECT_NE(LogText().find("verbunden"), std::string::npos);
    // The listener of the test holds the port, so the server start fails.
    EXPECT_EQ(TextOf(app.statusGroup), "Status : Server erstellen fehlgeschlagen");
    EXPECT_FALSE(app.active);
    EXPECT_FALSE(app.connectRequested);
    EXPECT_FALSE(app.serverRequested);
}

TEST_F(TickTest, ARequestRaisedTwiceIsServedOnce) {
    PeerListener listener;
    SetTarget("localhost", std::to_string(listener.port()));
    Click(app.connectButton);
    Click(app.connectButton);
    TickOnWorker();
    ASSERT_TRUE(app.active);
    EXPECT_EQ(resolveCalls.load(), 1);
    PeerConnection peer = listener.Accept(2000);
    ASSERT_TRUE(peer.valid());
    EXPECT_FALSE(listener.HasPending(200)) << "one attempt only";

    SetText(app.inputEdit, "Hallo");
    app.OnSendButton();
    app.OnSendButton();
    TickOnWorker();
    TickOnWorker();
    EXPECT_EQ(peer.ReadAvailable(200), "Hallo\r\n");
}

TEST_F(TickTest, TheSendComesBeforeTheReceiveOfTheSameTick) {
    ASSERT_NO_FATAL_FAILURE(ConnectWithAnswerWaiting());
    SetText(app.inputEdit, "Frage");
    app.OnSendButton();

    TickOnWorker();

    EXPECT_EQ(LastLogKinds(2), (std::vector<int>{Sent, Received}));
    EXPECT_NE(LogText().find("< Frage\r\n> Antwort"), std::string::npos) << LogText();
}

// A stand-in lookup dialog: notes the kinds already logged when each lookup
// text arrives.
std::vector<std::pair<std::string, std::vector<int>>> lookupTexts;

LRESULT CALLBACK RecordingLookupDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_LOOKUP_TEXT) {
        std::vector<int> kinds;
        for (std::int32_t i = 0; i < app.logSpans.GetCount(); ++i) {
            kinds.push_back(static_cast<const LogSpan*>(app.logSpans.GetAt(i))->kind);
        }
        lookupTexts.push_back({reinterpret_cast<const char*>(wParam), kinds});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(TickTest, TheLookupStepComesBetweenTheSendAndTheReceive) {
    ASSERT_NO_FATAL_FAILURE(ConnectWithAnswerWaiting());
    const std::int32_t before = app.logSpans.GetCount();

    PeerListener lookupService;
    SetLookupEndpointForTesting("127.0.0.1", lookupService.port());
    RegisterTestWindowClass("Kestrune.LookupStandIn", RecordingLookupDialog);
    app.lookupDialog = CreateWindowExA(0, "Kestrune.LookupStandIn", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                       GetDesktopWindow(), nullptr, nullptr, nullptr);
    lookupTexts.clear();
    app.StartLookup();
    SetText(app.inputEdit, "Frage");
    app.OnSendButton();

    TickOnWorker();

    ASSERT_FALSE(lookupTexts.empty());
    EXPECT_EQ(lookupTexts.front().first, "Mit Server verbunden");
    // The lookup saw the send of this tick, not yet its receive.
    const std::vector<int>& seen = lookupTexts.front().second;
    EXPECT_EQ(std::vector<int>(seen.begin() + before, seen.end()), (std::vector<int>{Sent}));
    EXPECT_EQ(LastLogKinds(2), (std::vector<int>{Sent, Received}));
}

TEST_F(TickTest, AClientAcceptedInATickIsPolledInTheSameTick) {
    const std::uint16_t port = FreeLoopbackPort();
    StartServerOn(port);
    PeerConnection client = PeerConnection::ConnectTo(port);
    ASSERT_TRUE(client.valid());
    ASSERT_TRUE(client.SendAll("gleich"));
    PumpFor(100);

    TickOnWorker();

    EXPECT_TRUE(app.peerAccepted);
    EXPECT_EQ(LastLogKinds(1), (std::vector<int>{Received}));
    EXPECT_NE(LogText().find("> gleich"), std::string::npos) << LogText();
}

TEST_F(TickTest, ARefusedConnectionEndsTheAttemptsWithoutAPrompt) {
    MessageBoxAnswerer answerer({IDNO});
    SetTarget("localhost", std::to_string(FreeLoopbackPort()));
    app.OnConnectButton();
    TickOnWorker();
    EXPECT_TRUE(answerer.seen().empty());
    EXPECT_EQ(resolveCalls.load(), 1);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : Verbindungsaufbau fehlgeschlagen");
    EXPECT_TRUE(IsWindowEnabled(app.connectButton));
    EXPECT_TRUE(IsWindowEnabled(app.serverButton));
}

struct RequestCase {
    const char* name;
    void (AppContext::*press)();
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

const RequestCase kRequests[] = {
    {"Connect", &AppContext::OnConnectButton},
    {"Server", &AppContext::OnServerButton},
};

class TickRetry : public TickTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(TickRetry, NoAtThePromptLeavesTheSystemIdle) {
    MessageBoxAnswerer answerer({IDNO});
    bool buttonsEnabledAtPrompt = false;
    answerer.BeforeAnswer([&](std::size_t) {
        buttonsEnabledAtPrompt = IsWindowEnabled(app.connectButton) && IsWindowEnabled(app.serverButton);
    });
    SetTarget(kUnresolvable, "80");
    (app.*GetParam().press)();

    TickOnWorker();

    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, kRetryText);
    EXPECT_EQ(answerer.seen()[0].title, "Fehler");
    EXPECT_FALSE(answerer.seen()[0].hadOwner);
    EXPECT_TRUE(buttonsEnabledAtPrompt) << "enabled again before the prompt";
    EXPECT_EQ(resolvesWithButtonsEnabled.load(), 0) << "disabled during the attempt";
    EXPECT_EQ(resolveCalls.load(), 1);
    EXPECT_FALSE(app.active);
    EXPECT_FALSE(app.connectRequested);
    EXPECT_FALSE(app.serverRequested);
    EXPECT_EQ(TextOf(app.statusGroup), "Status : keine Verbindung");
}

TEST_P(TickRetry, YesTriesAgainWithTheFieldsReadAfresh) {
    const std::uint16_t port = FreeLoopbackPort();
    PeerListener listener;  // for the client; the server listens itself
    const bool client = GetParam().press == &AppContext::OnConnectButton;
    const std::uint16_t target = client ? listener.port() : port;
    MessageBoxAnswerer answerer({IDYES, IDYES, IDNO});
    // Mended after the second prompt: the third attempt succeeds.
    answerer.BeforeAnswer([&](std::size_t box) {
        if (box == 1) SetTarget("localhost", std::to_string(target));
    });
    SetTarget(kUnresolvable, std::to_string(target));
    (app.*GetParam().press)();

    TickOnWorker();

    EXPECT_EQ(answerer.seen().size(), 2u);
    EXPECT_EQ(resolveCalls.load(), 3);
    EXPECT_EQ(resolvesWithButtonsEnabled.load(), 0);
    EXPECT_TRUE(app.active);
    EXPECT_EQ(app.serverMode.load(), client ? 0 : 1);
    EXPECT_TRUE(IsWindowEnabled(app.connectButton));
    EXPECT_TRUE(IsWindowEnabled(app.serverButton));
}

INSTANTIATE_TEST_SUITE_P(Table, TickRetry, testing::ValuesIn(kRequests),
                         [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST_F(TickTest, ARequestRaisedDuringThePromptIsServedByALaterTick) {
    PeerListener listener;
    MessageBoxAnswerer answerer({IDNO});
    answerer.BeforeAnswer([&](std::size_t) {
        SetTarget("127.0.0.1", std::to_string(listener.port()));
        app.OnConnectButton();
    });
    SetTarget(kUnresolvable, "80");
    app.OnConnectButton();
    TickOnWorker();
    EXPECT_FALSE(app.active);
    EXPECT_TRUE(app.connectRequested);
    TickOnWorker();
    EXPECT_TRUE(app.active);
}

TEST_F(TickTest, AReceiveErrorEndsTheConnectionBeforeTheFileStep) {
    PeerConnection peer = ConnectToPeer();
    ASSERT_TRUE(peer.valid());
    ASSERT_TRUE(WriteWholeFile("chunk.bin", "some file data"));
    std::snprintf(app.fileSendPath, sizeof app.fileSendPath, "chunk.bin");
    app.fileSendOffset = 0;
    app.fileSendActive = 1;
    peer.Reset();
    PumpFor(100);
    const std::int32_t spansBefore = app.logSpans.GetCount();

    TickOnWorker();

    EXPECT_FALSE(app.active);
    EXPECT_FALSE(app.fileSendActive);
    for (std::int32_t i = spansBefore; i < app.logSpans.GetCount(); ++i) {
        EXPECT_NE(static_cast<const LogSpan*>(app.logSpans.GetAt(i))->kind, Plain) << "no chunk was logged";
    }
    EXPECT_EQ(app.fileSendOffset.load(), 0);
}

// A server text that cannot be a host name fails as an unknown name does,
// with the retry prompt, and never reaches the resolver: above all
// " 127.0.0.1" does not become the any-address, on which the own server
// would listen on every interface, and nothing that is not a name goes to
// the name server.
struct NotAHostNameCase {
    const char* name;
    int button;  // the button the user clicks
    const char* host;
};

void PrintTo(const NotAHostNameCase& c, std::ostream* out) { *out << c.name; }

// A no-break space pasted behind the address: UTF-8 in the Linux layer's
// texts, the byte 0xA0 in the Windows code page.
#ifdef _WIN32
constexpr char kAddressWithNoBreakSpace[] = "127.0.0.1\xA0";
#else
constexpr char kAddressWithNoBreakSpace[] = "127.0.0.1\xC2\xA0";
#endif

const NotAHostNameCase kNotHostNames[] = {
    {"ServerOnLeadingBlankAddress", 5004, " 127.0.0.1"},
    {"ServerOnTrailingBlankAddress", 5004, "127.0.0.1 "},
    {"ClientOnLeadingBlankName", 5001, " localhost"},
    {"ClientOnInnerBlankName", 5001, "local host"},
    {"ClientOnLeadingBlankAddress", 5001, " 127.0.0.1"},
    {"ServerOnAddressWithNoBreakSpace", 5004, kAddressWithNoBreakSpace},
    {"ClientOnAddressWithNoBreakSpace", 5001, kAddressWithNoBreakSpace},
    {"ClientOnUtf8Umlaut", 5001, "m\xC3\xBCnchen"},
    {"ClientOnSlash", 5001, "localhost/x"},
    {"ClientOnAtSign", 5001, "local@host"},
    {"ClientOnLeadingHyphen", 5001, "-localhost"},
    {"ClientOnHyphenStartingALabel", 5001, "peer.-localhost"},
    {"ClientOnPercentEscape", 5001, "%00"},
};

class NotAHostName : public TickTest, public testing::WithParamInterface<NotAHostNameCase> {};

TEST_P(NotAHostName, FailsLocallyWithTheRetryPrompt) {
    const NotAHostNameCase& c = GetParam();
    const std::uint16_t port = FreeLoopbackPort();
    MessageBoxAnswerer answerer({IDNO});
    SetTarget(c.host, std::to_string(port));
    Click(c.button == 5001 ? app.connectButton : app.serverButton);

    TickOnWorker();

    ASSERT_EQ(answerer.seen().size(), 1u) << TextOf(app.statusGroup);
    EXPECT_EQ(answerer.seen()[0].text, kRetryText);
    EXPECT_EQ(resolveCalls.load(), 0);
    EXPECT_FALSE(app.active);
    EXPECT_FALSE(LoopbackPortListening(port));
    EXPECT_EQ(TextOf(app.statusGroup), "Status : keine Verbindung");
    EXPECT_EQ(LogText(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, NotAHostName, testing::ValuesIn(kNotHostNames),
                         [](const testing::TestParamInfo<NotAHostNameCase>& info) {
                             return std::string(info.param.name);
                         });

// localhost with the root's dot is localhost: the resolver, which knows only
// "localhost", is asked for that, and the connection is made.
TEST_F(TickTest, LocalhostWithTheRootDotIsLocalhost) {
    PeerListener listener;
    MessageBoxAnswerer answerer({IDNO});
    SetTarget("localhost.", std::to_string(listener.port()));
    Click(app.connectButton);

    TickOnWorker();

    EXPECT_TRUE(answerer.seen().empty()) << "the retry prompt came";
    ASSERT_TRUE(app.active);
    EXPECT_EQ(resolveCalls.load(), 1);
    PeerConnection peer = listener.Accept(2000);
    EXPECT_TRUE(peer.valid());
    EXPECT_STREQ(app.streamPath, "0-localhost.bin");
}

}  // namespace
