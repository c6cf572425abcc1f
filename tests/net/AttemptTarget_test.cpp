// What both attempts, the client's and the own server's, do with the fields
// before they touch the network.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/HostResolverSeam.h"
#include "tests/support/LoopbackPeer.h"

namespace {

std::atomic<int> resolverCalls{0};

// Any name resolves to 127.0.0.1, without a name server; each call counts.
bool LoopbackResolver(const char* name, char* canonicalName, std::size_t canonicalSize, std::uint32_t* address) {
    ++resolverCalls;
    std::snprintf(canonicalName, canonicalSize, "%s", name);
    const unsigned char loopback[4] = {127, 0, 0, 1};
    std::memcpy(address, loopback, sizeof loopback);
    return true;
}

struct Attempt {
    const char* name;
    AttemptResult (AppContext::*run)();
    const char* failedCaption;
};

void PrintTo(const Attempt& c, std::ostream* out) { *out << c.name; }

const Attempt kAttempts[] = {
    {"Client", &AppContext::ConnectAsClient, "Status : Verbindungsaufbau fehlgeschlagen"},
    {"Server", &AppContext::StartServer, "Status : Server erstellen fehlgeschlagen"},
};

struct ZeroPort {
    const char* name;
    const char* text;
};

void PrintTo(const ZeroPort& c, std::ostream* out) { *out << c.name; }

// Texts that "%i" reads as a number whose low 16 bits, the socket's port,
// are 0.
const ZeroPort kZeroPorts[] = {
    {"Zero", "0"},       {"OctalStopsAtEight", "08"}, {"OctalStopsAtNine", "09"}, {"TwoToTheSixteen", "65536"},
    {"MinusZero", "-0"}, {"HexZero", "0x0"},
};

class PortZeroTest : public ConnectionWindowTest, public testing::WithParamInterface<std::tuple<Attempt, ZeroPort>> {
protected:
    void TearDown() override {
        SetHostResolverForTesting(nullptr);
        ConnectionWindowTest::TearDown();
    }
};

TEST_P(PortZeroTest, EndsTheAttemptWithoutTouchingTheNetwork) {
    const auto& [attempt, port] = GetParam();
    SetHostResolverForTesting(LoopbackResolver);
    resolverCalls = 0;
    SetTarget("peer.test", port.text);

    AttemptResult result = ResolveFailed;
    OnWorker([&] { result = (app.*attempt.run)(); });

    EXPECT_EQ(result, Done);
    EXPECT_EQ(resolverCalls.load(), 0) << "the name was resolved";
    EXPECT_FALSE(app.active);
    EXPECT_FALSE(app.serverMode);
    EXPECT_EQ(TextOf(app.statusGroup), attempt.failedCaption);
    EXPECT_EQ(TextOf(app.connectButton), "Verbinden");
    EXPECT_FALSE(IsWindowEnabled(app.inputEdit));
    EXPECT_EQ(LogText(), "");
    EXPECT_EQ(app.streamCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PortZeroTest,
                         testing::Combine(testing::ValuesIn(kAttempts), testing::ValuesIn(kZeroPorts)),
                         [](const testing::TestParamInfo<std::tuple<Attempt, ZeroPort>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// What host names and addresses hold is still taken: letters, digits, inner
// hyphens, underscores and dots go to the resolver; a dotted address stands
// for itself.
struct HostText {
    const char* name;
    const char* text;
    int resolverCalls;
};

void PrintTo(const HostText& c, std::ostream* out) { *out << c.name; }

const HostText kHostTexts[] = {
    {"Underscore", "my_peer.test", 1},
    {"InnerHyphens", "peer-1.sub-net.test", 1},
    {"RootDot", "Peer.Test.", 1},
    {"DottedAddress", "127.0.0.1", 0},
};

class HostTextTest : public ConnectionWindowTest, public testing::WithParamInterface<HostText> {
protected:
    void TearDown() override {
        SetHostResolverForTesting(nullptr);
        ConnectionWindowTest::TearDown();
    }
};

TEST_P(HostTextTest, ConnectsAsAHostName) {
    SetHostResolverForTesting(LoopbackResolver);
    resolverCalls = 0;
    PeerListener listener;
    SetTarget(GetParam().text, std::to_string(listener.port()));

    AttemptResult result = ResolveFailed;
    OnWorker([&] { result = app.ConnectAsClient(); });

    EXPECT_EQ(result, Done);
    EXPECT_EQ(resolverCalls.load(), GetParam().resolverCalls);
    EXPECT_TRUE(app.active);
    EXPECT_TRUE(listener.Accept(2000).valid());
}

INSTANTIATE_TEST_SUITE_P(Table, HostTextTest, testing::ValuesIn(kHostTexts),
                         [](const testing::TestParamInfo<HostText>& info) { return std::string(info.param.name); });

}  // namespace
