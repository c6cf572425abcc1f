#include "log/StreamTextCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Feeds the input in blocks of the given size and collects the output.
std::string ConvertInBlocks(const std::string& input, std::size_t blockSize) {
    StreamTextCopy converter;
    std::string result;
    std::vector<char> out(StreamTextCopy::MaxOutput(blockSize));
    for (std::size_t at = 0; at < input.size(); at += blockSize) {
        const std::size_t size = std::min(blockSize, input.size() - at);
        const std::size_t produced = converter.Convert(input.data() + at, size, out.data());
        EXPECT_LE(produced, StreamTextCopy::MaxOutput(size));
        result.append(out.data(), produced);
    }
    return result;
}

struct ConversionCase {
    const char* name;
    std::string stream;
    std::string copy;
};

const ConversionCase kCases[] = {
    {"Empty", "", ""},
    {"MixedLineEndsAndEndMark",
     std::string("A\nB\r\nC\x1A"
                 "D"),
     "A\r\nB\r\nC"},
    {"CrLfStays", "x\r\ny\r\n", "x\r\ny\r\n"},
    {"LoneLfGetsCr", "\n\n", "\r\n\r\n"},
    {"LoneCrStays", "a\rb\r", "a\rb\r"},
    {"CrCrLf", "\r\r\n", "\r\r\n"},
    {"LfCr", "\n\r", "\r\n\r"},
    {"NulStays", std::string("a\0b\0", 4), std::string("a\0b\0", 4)},
    {"EndMarkFirst",
     std::string("\x1A"
                 "abc\n"),
     ""},
    {"EndMarkLast", std::string("abc\x1A"), "abc"},
    {"CrBeforeEndMark", std::string("a\r\x1A\n"), "a\r"},
    {"OnlyBeforeFirstEndMark",
     std::string("a\x1A"
                 "b\x1A"
                 "c"),
     "a"},
    {"HighBytesStay", "\xC3\xB6\xFF\x80", "\xC3\xB6\xFF\x80"},
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class StreamTextCopyConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(StreamTextCopyConversion, GivesTheSameCopyForEveryBlockSize) {
    const ConversionCase& c = GetParam();
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
        EXPECT_EQ(ConvertInBlocks(c.stream, blockSize), c.copy) << c.name << ", blocks of " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StreamTextCopyConversion, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ConversionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StreamTextCopy, CrLfSplitAcrossBlocksStaysOnePair) {
    StreamTextCopy converter;
    char out[8];
    ASSERT_EQ(converter.Convert("a\r", 2, out), 2u);
    EXPECT_EQ(std::string(out, 2), "a\r");
    ASSERT_EQ(converter.Convert("\nb", 2, out), 2u);
    EXPECT_EQ(std::string(out, 2), "\nb");
}

TEST(StreamTextCopy, LoneLfAtTheStartOfABlockGetsItsCr) {
    StreamTextCopy converter;
    char out[8];
    converter.Convert("a", 1, out);
    ASSERT_EQ(converter.Convert("\n", 1, out), 2u);
    EXPECT_EQ(std::string(out, 2), "\r\n");
}

TEST(StreamTextCopy, NothingAfterTheEndMarkInLaterBlocks) {
    StreamTextCopy converter;
    char out[16];
    EXPECT_FALSE(converter.Finished());
    EXPECT_EQ(converter.Convert("ab\x1A"
                                "c",
                                4, out),
              2u);
    EXPECT_TRUE(converter.Finished());
    EXPECT_EQ(converter.Convert("more\n", 5, out), 0u);
}

TEST(StreamTextCopy, AllLfInputTakesTheWholeOutputRoom) {
    const std::string input(100, '\n');
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "\r\n";
    EXPECT_EQ(ConvertInBlocks(input, input.size()), expected);
}

}  // namespace
