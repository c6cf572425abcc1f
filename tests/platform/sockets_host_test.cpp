// gethostbyname, inet_addr and the byte order. Names resolve from /etc/hosts
// ("localhost") or through the layer's test resolver: no query leaves the
// machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/platform/socket_test_support.h"

namespace {

std::uint32_t AddressOf(const hostent* host, int index = 0) {
    std::uint32_t address;
    std::memcpy(&address, host->h_addr_list[index], sizeof address);
    return address;
}

std::uint32_t Dotted(const char* text) { return static_cast<std::uint32_t>(inet_addr(text)); }

// The test resolver: knows one name, and records what it was asked.
std::vector<std::string> asked;

bool KnowsOneName(const char* name, char* canonical, std::size_t size, std::uint32_t* address) {
    asked.push_back(name);
    if (std::string(name) != "server.test") return false;
    std::snprintf(canonical, size, "%s", "canonical.test");
    *address = Dotted("10.9.8.7");
    return true;
}

class HostLookup : public SocketsTest {
protected:
    void SetUp() override {
        SocketsTest::SetUp();
        asked.clear();
    }
    void TearDown() override {
        SetHostResolverForTesting(nullptr);
        SocketsTest::TearDown();
    }
};

TEST_F(HostLookup, LocalhostResolvesFromTheHostsFile) {
    const hostent* host = gethostbyname("localhost");
    ASSERT_NE(host, nullptr) << WSAGetLastError();
    EXPECT_STREQ(host->h_name, "localhost");
    EXPECT_EQ(host->h_addrtype, AF_INET);
    EXPECT_EQ(host->h_length, 4);
    EXPECT_EQ(AddressOf(host), Dotted("127.0.0.1"));
    int count = 0;
    while (host->h_addr_list[count] != nullptr) ++count;
    EXPECT_GE(count, 1);
    ASSERT_NE(host->h_aliases, nullptr);
}

TEST_F(HostLookup, ADottedAddressStandsForItselfWithoutAQuery) {
    SetHostResolverForTesting(KnowsOneName);
    for (const char* text : {"127.0.0.1", "10.1.2.3", "192.0.2.44"}) {
        SCOPED_TRACE(text);
        const hostent* host = gethostbyname(text);
        ASSERT_NE(host, nullptr);
        EXPECT_STREQ(host->h_name, text);
        EXPECT_EQ(AddressOf(host), Dotted(text));
        EXPECT_EQ(host->h_addr_list[1], nullptr);
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(HostLookup, TheOfficialNameIsTheResolversCanonicalName) {
    SetHostResolverForTesting(KnowsOneName);
    const hostent* host = gethostbyname("server.test");
    ASSERT_NE(host, nullptr);
    EXPECT_STREQ(host->h_name, "canonical.test");
    EXPECT_EQ(AddressOf(host), Dotted("10.9.8.7"));
    EXPECT_EQ(host->h_addr_list[1], nullptr);
}

TEST_F(HostLookup, ANameThatDoesNotResolveGivesNull) {
    SetHostResolverForTesting(KnowsOneName);
    WSASetLastError(0);
    EXPECT_EQ(gethostbyname("unknown.test"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

TEST_F(HostLookup, AnEmptyNameResolvesTheMachinesOwnName) {
    SetHostResolverForTesting(KnowsOneName);
    char own[256];
    ASSERT_EQ(gethostname(own, sizeof own), 0);
    gethostbyname("");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], own);
}

TEST_F(HostLookup, AddressesThatAreNoIPv4AddressFailWithNoDataWithoutAQuery) {
    SetHostResolverForTesting(KnowsOneName);
    for (const char* text : {"192.168.1.300", "1.2.3.4.5", "1.2.3.", "::1", "fe80::1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(gethostbyname(text), nullptr);
        EXPECT_EQ(WSAGetLastError(), WSANO_DATA);
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(HostLookup, NamesNoServerCouldKnowFailWithoutReachingTheResolver) {
    SetHostResolverForTesting(KnowsOneName);
    const std::string longLabel(64, 'a');
    const std::string longName = std::string(250, 'b') + ".test";
    for (const std::string& name : {std::string(".."), std::string("a..b"), std::string("."), longLabel, longName}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(gethostbyname(name.c_str()), nullptr);
        EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(HostLookup, TheResultBelongsToTheCallingThreadUntilItsNextCall) {
    SetHostResolverForTesting(KnowsOneName);
    const hostent* mine = gethostbyname("127.0.0.1");
    ASSERT_NE(mine, nullptr);
    std::thread other([] { gethostbyname("server.test"); });
    other.join();
    EXPECT_STREQ(mine->h_name, "127.0.0.1");
    // The name of the last result may be asked for again.
    const hostent* again = gethostbyname(mine->h_name);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->h_name, "127.0.0.1");
}

TEST(HostLookupUnstarted, FailsWithNotInitialised) {
    EXPECT_EQ(gethostbyname("localhost"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

struct AddressText {
    const char* text;
    std::uint32_t hostOrder;  // INADDR_NONE for text that is no address
};

TEST(InetAddr, TakesThePlatformsFormsAndNothingElse) {
    const AddressText cases[] = {
        {"127.0.0.1", 0x7f000001u},
        {"1.2.3.4", 0x01020304u},
        {"0.0.0.0", 0},
        {"127.1", 0x7f000001u},
        {"1.2.3", 0x01020003u},
        {"1.16777215", 0x01ffffffu},
        {"0x7f.0.0.1", 0x7f000001u},
        {"010.0.0.1", 0x08000001u},
        {"3232235777", 0xc0a80101u},
        {"", INADDR_NONE},
        {"1.2.3.4.5", INADDR_NONE},
        {"256.1.1.1", INADDR_NONE},
        {"1.2.3.256", INADDR_NONE},
        {"1.16777216", INADDR_NONE},
        {"1..2.3", INADDR_NONE},
        {"1.2.3.", INADDR_NONE},
        {"1.2.3.4x", INADDR_NONE},
        {"0", 0},
        {"0x0.0", 0},
        {"08.1.1.1", INADDR_NONE},
        {"0x", INADDR_NONE},
        {"host", INADDR_NONE},
        {"4294967296", INADDR_NONE},
    };
    for (const AddressText& c : cases) {
        EXPECT_EQ(inet_addr(c.text), c.hostOrder == INADDR_NONE ? INADDR_NONE : htonl(c.hostOrder)) << c.text;
    }
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
}

// Blanks before, inside and behind an address or a name, and white space of
// other kinds: never an address (least of all 0, the any-address), and never
// a query.
struct BlankText {
    const char* name;
    const char* text;
};

void PrintTo(const BlankText& c, std::ostream* out) { *out << c.name; }

const BlankText kBlankTexts[] = {
    {"Blank", " "},
    {"LeadingBeforeAddress", " 127.0.0.1"},
    {"TrailingBehindAddress", "127.0.0.1 "},
    {"InsideAddress", "127.0. 0.1"},
    {"BehindAddressThenText", "1.2.3.4 x"},
    {"TabBeforeAddress", "\t127.0.0.1"},
    {"LeadingBeforeName", " localhost"},
    {"TrailingBehindName", "localhost "},
    {"InsideName", "local host"},
    {"BeforeKnownName", " server.test"},
    {"BehindRootDot", "server.test. "},
    {"LineFeedInName", "server\n.test"},
};

class BlankInText : public HostLookup, public testing::WithParamInterface<BlankText> {};

TEST_P(BlankInText, IsNoAddressAndFailsWithoutAQuery) {
    SetHostResolverForTesting(KnowsOneName);
    const char* text = GetParam().text;
    EXPECT_EQ(inet_addr(text), INADDR_NONE);
    WSASetLastError(0);
    EXPECT_EQ(gethostbyname(text), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_TRUE(asked.empty()) << "asked for \"" << asked.front() << "\"";
}

INSTANTIATE_TEST_SUITE_P(Texts, BlankInText, testing::ValuesIn(kBlankTexts),
                         [](const testing::TestParamInfo<BlankText>& info) { return std::string(info.param.name); });

TEST(ByteOrder, NetworkOrderIsBigEndian) {
    u_short port = htons(0x1234);
    unsigned char bytes[4];
    std::memcpy(bytes, &port, 2);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(ntohs(port), 0x1234);
    std::uint32_t address = static_cast<std::uint32_t>(htonl(0x0a0b0c0du));
    std::memcpy(bytes, &address, 4);
    EXPECT_EQ(bytes[0], 0x0a);
    EXPECT_EQ(bytes[3], 0x0d);
    EXPECT_EQ(ntohl(address), 0x0a0b0c0du);
}

}  // namespace
