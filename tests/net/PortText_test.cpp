#include "net/PortText.h"

#include <gtest/gtest.h>

namespace {

struct PortCase {
    const char* text;
    bool isNumber;
    std::int32_t port;
};

void PrintTo(const PortCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class PortTextTest : public testing::TestWithParam<PortCase> {};

TEST_P(PortTextTest, ReadsAsPercentIDoes) {
    const PortCase& c = GetParam();
    std::int32_t port = -12345;
    EXPECT_EQ(ParsePortText(c.text, &port), c.isNumber);
    EXPECT_EQ(port, c.isNumber ? c.port : -12345) << "text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Texts, PortTextTest,
                         testing::Values(PortCase{"80", true, 80}, PortCase{"0x50", true, 80},
                                         PortCase{"0X50", true, 80}, PortCase{"80ab", true, 80},
                                         PortCase{"010", true, 8}, PortCase{"-1", true, -1},
                                         PortCase{"70000", true, 70000}, PortCase{"99999", true, 99999},
                                         PortCase{" 443", true, 443}, PortCase{"+21", true, 21}, PortCase{"0", true, 0},
                                         PortCase{"", false, 0}, PortCase{"abc", false, 0}, PortCase{"-", false, 0},
                                         PortCase{"x80", false, 0},
                                         // Only what the field holds counts: the sixth digit is not read.
                                         PortCase{"123456", true, 12345}, PortCase{"0x7FFFFFFF", true, 0x7FF}));

}  // namespace
