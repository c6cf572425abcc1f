#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/AppContext.h"
#include "tests/support/Desktop.h"
#include "tests/support/RecordingDocumentOpener.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/TestLogWindow.h"

namespace {

const char kCopyError[] = "Beim Öffnen der temporären Streamdatei ist ein Fehler aufgetreten";

class StreamCapture : public testing::Test {
protected:
    TempCurrentDir directory;
};

struct NameCase {
    const char* name;
    const char* hostName;
    std::int32_t counter;
    const char* fileName;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

const NameCase kNameCases[] = {
    {"Localhost", "localhost", 0, "0-localhost.bin"},
    {"CutToTenCharacters", "workstation-17", 12, "12-workstatio.bin"},
    {"DottedAddressEndsInADot", "192.168.0.20", 3, "3-192.168.0..bin"},
    {"ExactlyTen", "abcdefghij", 7, "7-abcdefghij.bin"},
    {"EmptyName", "", 0, "0-.bin"},
    {"SlashesReplaced", "../etc/x", 0, "0-.._etc_x.bin"},
    {"BackslashReplaced", "a\\b", 1, "1-a_b.bin"},
    {"WindowsNameCharactersReplaced", "a:b*?\"<>|c", 4, "4-a_b______c.bin"},
    {"ControlCharactersReplaced",
     "a\tb\x01\x7F"
     "c",
     2, "2-a_b__c.bin"},
    {"ReplacedAfterTheCut", "abcdefghij/k", 0, "0-abcdefghij.bin"},
    {"HighBytesKept", "h\xC3\xB6st", 0, "0-h\xC3\xB6st.bin"},
};

class StreamFileNames : public StreamCapture, public testing::WithParamInterface<NameCase> {};

TEST_P(StreamFileNames, StartCreatesTheNamedFileEmptyAndCountsOn) {
    const NameCase& c = GetParam();
    app.streamCounter = c.counter;
    app.StartStreamFile(c.hostName);
    EXPECT_STREQ(app.streamPath, c.fileName);
    EXPECT_EQ(app.streamCounter, c.counter + 1);
    bool exists = false;
    EXPECT_EQ(ReadWholeFile(c.fileName, &exists), "");
    EXPECT_TRUE(exists);
}

INSTANTIATE_TEST_SUITE_P(Table, StreamFileNames, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(StreamCapture, NumbersFollowEachOtherFromZero) {
    app.StartStreamFile("localhost");
    EXPECT_STREQ(app.streamPath, "0-localhost.bin");
    app.StartStreamFile("127.0.0.1");
    EXPECT_STREQ(app.streamPath, "1-127.0.0.1.bin");
    app.RenewStreamFile();
    EXPECT_STREQ(app.streamPath, "2-127.0.0.1.bin");
    EXPECT_EQ(app.streamCounter, 3);
    for (const char* name : {"0-localhost.bin", "1-127.0.0.1.bin", "2-127.0.0.1.bin"}) EXPECT_TRUE(FileExists(name));
}

TEST_F(StreamCapture, TakenNamesAreSkippedAndKeepTheirContent) {
    ASSERT_TRUE(WriteWholeFile("0-localhost.bin", "earlier run"));
    ASSERT_TRUE(WriteWholeFile("1-localhost.bin", "other instance"));
    ASSERT_TRUE(WriteWholeFile("3-localhost.bin", "later"));
    app.StartStreamFile("localhost");
    EXPECT_STREQ(app.streamPath, "2-localhost.bin");
    EXPECT_EQ(app.streamCounter, 3);
    EXPECT_EQ(ReadWholeFile("0-localhost.bin"), "earlier run");
    EXPECT_EQ(ReadWholeFile("1-localhost.bin"), "other instance");

    app.RenewStreamFile();
    EXPECT_STREQ(app.streamPath, "4-localhost.bin");
    EXPECT_EQ(app.streamCounter, 5);
    EXPECT_EQ(ReadWholeFile("3-localhost.bin"), "later");
}

TEST_F(StreamCapture, ANameTakenByADirectoryIsSkipped) {
    ASSERT_TRUE(std::filesystem::create_directory("0-localhost.bin"));
    app.StartStreamFile("localhost");
    EXPECT_STREQ(app.streamPath, "1-localhost.bin");
}

TEST_F(StreamCapture, RenewalKeepsTheHostPartAndCreatesTheFileEmpty) {
    app.streamCounter = 9;
    app.StartStreamFile("localhost");
    ASSERT_STREQ(app.streamPath, "9-localhost.bin");
    app.AppendStream("first client", 12);
    app.RenewStreamFile();
    EXPECT_STREQ(app.streamPath, "10-localhost.bin");
    EXPECT_EQ(app.streamCounter, 11);
    bool exists = false;
    EXPECT_EQ(ReadWholeFile("10-localhost.bin", &exists), "");
    EXPECT_TRUE(exists);
    EXPECT_EQ(ReadWholeFile("9-localhost.bin"), "first client");

    app.streamCounter = 3;
    app.StartStreamFile("192.168.0.20");
    app.RenewStreamFile();
    EXPECT_STREQ(app.streamPath, "4-192.168.0..bin");
    app.StartStreamFile("a-b-c");
    app.RenewStreamFile();
    EXPECT_STREQ(app.streamPath, "6-a-b-c.bin");
}

TEST_F(StreamCapture, AppendKeepsEveryByteInOrder) {
    app.StartStreamFile("localhost");
    const std::string first("A\nB\r\n\0C\x1A", 8);
    const std::string second("\r\xFF\x00\n", 4);
    app.AppendStream(first.data(), static_cast<std::int32_t>(first.size()));
    app.AppendStream(second.data(), static_cast<std::int32_t>(second.size()));
    EXPECT_EQ(ReadWholeFile("0-localhost.bin"), first + second);
}

TEST_F(StreamCapture, AFileDeletedDuringTheConnectionIsCreatedAgain) {
    app.StartStreamFile("localhost");
    app.AppendStream("old", 3);
    ASSERT_EQ(std::remove("0-localhost.bin"), 0);
    app.AppendStream("new", 3);
    EXPECT_EQ(ReadWholeFile("0-localhost.bin"), "new");
}

TEST_F(StreamCapture, AppendWithoutAStreamFileCreatesNothing) {
    app.AppendStream("lost", 4);
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

struct CopyCase {
    const char* name;
    std::string stream;
    std::string copy;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& part, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += part;
    return result;
}

const CopyCase kCopyCases[] = {
    {"MixedLineEndsAndEndMark",
     std::string("A\nB\r\nC\x1A"
                 "D"),
     "A\r\nB\r\nC"},
    {"Empty", "", ""},
    {"LoneCrAndNulStay", std::string("a\rb\0c", 5), std::string("a\rb\0c", 5)},
    {"EndMarkLast", std::string("abc\x1A"), "abc"},
    // A device's records framed by STX and ETX: still a text copy to show.
    {"DeviceFraming",
     std::string("\x02"
                 "0042;17.5\x03\n"),
     std::string("\x02"
                 "0042;17.5\x03\r\n")},
    // Larger than one block of the copy, with a CR LF across a block edge.
    {"ManyBlocks", Repeat("x", 65535) + "\r\n" + Repeat("y\n", 70000),
     Repeat("x", 65535) + "\r\n" + Repeat("y\r\n", 70000)},
    // Output beyond one write of the copy, the end mark after it.
    {"ManyWrites", Repeat("z\n", 600000) + "\x1A" + "rest", Repeat("z\r\n", 600000)},
};

// The file one recorded call was asked to open, made absolute against the
// opener's current directory, in the system's own form.
std::string OpenedFile(const std::string& record) {
    const std::size_t firstEnd = record.find('\n');
    if (firstEnd == std::string::npos) return {};
    const std::filesystem::path directory = record.substr(0, firstEnd);
    std::string file = record.substr(firstEnd + 1);
    if (!file.empty() && file.back() == '\n') file.pop_back();
    if (file.find('\n') != std::string::npos) return "more than one argument or call: " + record;
    if (file.empty()) return file;
    const std::filesystem::path opened = file;
    return (opened.is_absolute() ? opened : directory / opened).lexically_normal().string();
}

std::string CopyPath(const TempCurrentDir& directory) {
    return (std::filesystem::path(directory.path()) / "tempstream.txt").lexically_normal().string();
}

class StreamCopy : public StreamCapture, public testing::WithParamInterface<CopyCase> {
protected:
    TestLogWindow window;  // the copy's owner window
    RecordingDocumentOpener shell;
};

TEST_P(StreamCopy, WritesTheConvertedCopyAndHandsItToTheShell) {
    const CopyCase& c = GetParam();
    app.StartStreamFile("localhost");
    app.AppendStream(c.stream.data(), static_cast<std::int32_t>(c.stream.size()));

    app.OpenStreamCopy();
    bool exists = false;
    EXPECT_EQ(ReadWholeFile("tempstream.txt", &exists), c.copy);
    EXPECT_TRUE(exists);
    EXPECT_EQ(ReadWholeFile("0-localhost.bin"), c.stream) << "the stream file stays as it was";
    EXPECT_TRUE(PumpUntil([&] { return !shell.Record().empty(); }, 10000));
    EXPECT_EQ(OpenedFile(shell.Record()), CopyPath(directory)) << shell.Record();
}

INSTANTIATE_TEST_SUITE_P(Table, StreamCopy, testing::ValuesIn(kCopyCases),
                         [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(StreamCapture, TheCopyReplacesAnEarlierOne) {
    TestLogWindow window;
    RecordingDocumentOpener shell;
    ASSERT_TRUE(WriteWholeFile("tempstream.txt", "an earlier, longer copy"));
    app.StartStreamFile("localhost");
    app.AppendStream("kurz", 4);
    app.OpenStreamCopy();
    EXPECT_EQ(ReadWholeFile("tempstream.txt"), "kurz");
    // The recorder the shell started ends before its directory goes.
    EXPECT_TRUE(PumpUntil([&] { return !shell.Record().empty(); }, 10000)) << "the opener was not asked";
}

// A stream file of more than 2 GiB (sparse, its end mark near the start, so
// that the copy stays short) is measured and copied as any other.
TEST_F(StreamCapture, AStreamFileOfMoreThanTwoGibibytesIsCopied) {
    TestLogWindow window;
    RecordingDocumentOpener shell;
    MessageBoxAnswerer answerer({IDOK});
    app.StartStreamFile("localhost");
    app.AppendStream("ab\n\x1A", 4);
    constexpr std::uintmax_t kSize = std::uintmax_t{2147483648} + 16;
    std::filesystem::resize_file("0-localhost.bin", kSize);

    app.OpenStreamCopy();

    EXPECT_TRUE(answerer.seen().empty()) << answerer.seen()[0].text;
    EXPECT_EQ(ReadWholeFile("tempstream.txt"), "ab\r\n");
    EXPECT_EQ(std::filesystem::file_size("0-localhost.bin"), kSize);
    EXPECT_TRUE(PumpUntil([&] { return !shell.Record().empty(); }, 10000));
}

// Each failure shows the same box, owned by the main window, and asks the
// shell for nothing.
struct CopyFailureCase {
    const char* name;
    void (*prepare)();
};

void PrintTo(const CopyFailureCase& c, std::ostream* os) { *os << c.name; }

const CopyFailureCase kCopyFailures[] = {
    {"NoStreamFileYet", [] {}},
    {"StreamFileGone",
     [] {
         app.StartStreamFile("localhost");
         std::remove(app.streamPath);
     }},
    {"CopyCannotBeCreated",
     [] {
         app.StartStreamFile("localhost");
         app.AppendStream("data", 4);
         std::filesystem::create_directory("tempstream.txt");
     }},
};

class StreamCopyFailure : public StreamCapture, public testing::WithParamInterface<CopyFailureCase> {
protected:
    TestLogWindow window;
    RecordingDocumentOpener shell;
};

TEST_P(StreamCopyFailure, ShowsTheErrorBoxAndOpensNothing) {
    GetParam().prepare();
    MessageBoxAnswerer answerer({IDOK});
    app.OpenStreamCopy();
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, kCopyError);
    EXPECT_EQ(answerer.seen()[0].title, "Fehler");
    EXPECT_TRUE(answerer.seen()[0].hadOwner);
    PumpFor(300);
    EXPECT_EQ(shell.Record(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, StreamCopyFailure, testing::ValuesIn(kCopyFailures),
                         [](const testing::TestParamInfo<CopyFailureCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
