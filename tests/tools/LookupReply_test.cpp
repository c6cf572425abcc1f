#include "tools/LookupReply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/LookupService.h"

namespace {

struct TitleCase {
    const char* name;
    std::string block;
    bool found;
    std::string address;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class TitleScan : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleScan, TakesTheAddressOutOfTheTitle) {
    const TitleCase& c = GetParam();
    char result[kLookupResultSize];
    std::memset(result, 'x', sizeof result);
    EXPECT_EQ(ScanTitleAddress(c.block.c_str(), LOOKUP_TITLE_MARKER, result), c.found);
    EXPECT_EQ(std::string(result), c.address);
}

const std::string kMarker = LOOKUP_TITLE_MARKER;

INSTANTIATE_TEST_SUITE_P(
    Blocks, TitleScan,
    testing::Values(
        TitleCase{"Normal", "HTTP/1.0 200 OK\r\n\r\n<HTML><HEAD>" + kMarker + " - 203.0.113.7</TITLE></HEAD>", true,
                  "203.0.113.7"},
        // Nothing is trimmed or checked: the text after the gap is the result.
        TitleCase{"UntrimmedText", kMarker + ":: some text </TITLE>", true, "some text "},
        TitleCase{"GapExactlyThree", kMarker + " - </TITLE>", true, ""},
        TitleCase{"ClosingTagInsideGap", kMarker + " -</TITLE> 1.2.3.4</TITLE>", false, ""},
        TitleCase{"ClosingTagRightAfterMarker", kMarker + "</TITLE>", false, ""},
        TitleCase{"BlockEndsInsideGap", kMarker + " ", false, ""},
        TitleCase{"NoClosingTag", kMarker + " - 203.0.113.7", false, ""},
        TitleCase{"ClosingTagOnlyBeforeMarker", "</TITLE>" + kMarker + " - 1.2.3.4", false, ""},
        TitleCase{"NoMarker", "<TITLE>Other site - 1.2.3.4</TITLE>", false, ""},
        // The marker is compared case-sensitively, the closing tag too.
        TitleCase{"LowerCaseMarker", "<title>WhatIsMyIP.com - 1.2.3.4</title>", false, ""},
        TitleCase{"LowerCaseClosingTag", kMarker + " - 1.2.3.4</title>", false, ""},
        TitleCase{"FirstMarkerCounts", kMarker + " - 1.1.1.1</TITLE>" + kMarker + " - 2.2.2.2</TITLE>", true,
                  "1.1.1.1"},
        TitleCase{"LongestTitle", kMarker + " - " + std::string(299, 'a') + "</TITLE>", true, std::string(299, 'a')},
        TitleCase{"OverlongTitleIsCut", kMarker + " - " + std::string(299, 'a') + "bcd</TITLE>", true,
                  std::string(299, 'a')},
        TitleCase{"EmptyBlock", "", false, ""}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// The block is a text: a NUL ends it, even when the title follows.
TEST(TitleScanText, StopsAtTheFirstNul) {
    const std::string block = std::string("HTTP/1.0 200 OK\r\n") + '\0' + kMarker + " - 1.2.3.4</TITLE>";
    char result[kLookupResultSize];
    EXPECT_FALSE(ScanTitleAddress(block.c_str(), LOOKUP_TITLE_MARKER, result));
}

}  // namespace
