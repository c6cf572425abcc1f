#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestLogWindow.h"
#include "tests/support/WorkerCall.h"

namespace {

struct Piece {
    LogKind kind;
    std::string text;  // may hold a NUL: AppendLog sees it as the end
};

struct AppendCase {
    const char* name;
    std::vector<Piece> pieces;
    std::string logText;
    std::vector<LogSpan> spans;
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

const AppendCase kAppendCases[] = {
    {"EmptySent", {{Sent, ""}}, "< ", {{2, Sent}}},
    {"EmptyReceived", {{Received, ""}}, "> ", {{2, Received}}},
    {"EmptyNotice", {{Notice, ""}}, "! \r\n", {{4, Notice}}},
    {"EmptyPlain", {{Plain, ""}}, "\r\n", {{2, Plain}}},
    {"SentLine", {{Sent, "Hallo\r\n"}}, "< Hallo\r\n", {{9, Sent}}},
    {"ReceivedRunsIntoSpacerLine", {{Received, "abc"}, {Plain, " "}}, "> abc \r\n", {{5, Received}, {3, Plain}}},
    {"NulEndsTheText",
     {{Sent, std::string("ab\0cd", 5)}, {Notice, std::string("x\0y", 3)}},
     "< ab! x\r\n",
     {{4, Sent}, {5, Notice}}},
    {"AllKinds",
     {{Notice, "Mit localhost:80 verbunden. (Stream: 0-localhost.bin)"},
      {Sent, "GET / HTTP/1.0\r\n"},
      {Received, "HTTP/1.0 200 OK\r\n"},
      {Plain, "Datei gesendet"}},
     "! Mit localhost:80 verbunden. (Stream: 0-localhost.bin)\r\n< GET / HTTP/1.0\r\n> HTTP/1.0 200 OK\r\nDatei "
     "gesendet\r\n",
     {{57, Notice}, {18, Sent}, {19, Received}, {16, Plain}}},
    // UTF-8 on Linux, the ANSI code page on Windows: the span is the bytes.
    {"UmlautsCountAsTheirBytes",
     {{Notice, "Server läuft"}},
     "! Server läuft\r\n",
     {{static_cast<std::int32_t>(sizeof "! Server läuft\r\n" - 1), Notice}}},
};

class LogViewAppend : public testing::TestWithParam<AppendCase> {
protected:
    TestLogWindow log;
};

TEST_P(LogViewAppend, AddsThePiecesWithTheirSpansAndLeavesTheCaretAtTheEnd) {
    const AppendCase& c = GetParam();
    for (const Piece& piece : c.pieces) app.AppendLog(piece.text.c_str(), piece.kind);

    EXPECT_EQ(log.Text(), c.logText);
    ASSERT_EQ(app.logSpans.GetCount(), static_cast<std::int32_t>(c.spans.size()));
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < c.spans.size(); ++i) {
        const auto* span = static_cast<const LogSpan*>(app.logSpans.GetAt(static_cast<std::int32_t>(i)));
        EXPECT_EQ(span->length, c.spans[i].length) << "span " << i;
        EXPECT_EQ(span->kind, c.spans[i].kind) << "span " << i;
        sum += span->length;
    }
    const CHARRANGE caret = log.Selection();
    EXPECT_EQ(caret.cpMin, sum);
    EXPECT_EQ(caret.cpMax, sum);
}

INSTANTIATE_TEST_SUITE_P(Table, LogViewAppend, testing::ValuesIn(kAppendCases),
                         [](const testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

struct ExpectedLook {
    COLORREF colour;
    bool bold;
};

ExpectedLook LookOf(std::int32_t kind) {
    switch (kind) {
        case Sent: return {RGB(0, 0, 255), false};
        case Received: return {RGB(255, 0, 0), false};
        case Notice: return {RGB(0, 0, 0), true};
        default: return {RGB(0, 255, 0), false};
    }
}

bool IsBold(const CHARFORMATA& format) { return (format.dwEffects & CFE_BOLD) != 0; }

// Reads every character's format back and checks it against its span's kind.
void ExpectKindFormats(const TestLogWindow& log) {
    const CHARFORMATA plain = log.DefaultFormat();
    const std::string text = log.Text();
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < app.logSpans.GetCount(); ++i) {
        const auto* span = static_cast<const LogSpan*>(app.logSpans.GetAt(i));
        const ExpectedLook look = LookOf(span->kind);
        for (std::int32_t position = start; position < start + span->length; ++position) {
            // A line break is one character of the view: its CR LF is read as one.
            const bool lineBreak =
                position + 1 < start + span->length && text[position] == '\r' && text[position + 1] == '\n';
            const CHARFORMATA format = lineBreak ? log.FormatOf(position, position + 2) : log.FormatAt(position);
            if (lineBreak) ++position;
            EXPECT_EQ(format.dwMask & (CFM_COLOR | CFM_BOLD), static_cast<DWORD>(CFM_COLOR | CFM_BOLD)) << position;
            if (span->kind == Notice && position == start) {
                // The "!" keeps the control's default format.
                EXPECT_EQ(IsBold(format), IsBold(plain)) << "span " << i << " at " << position;
                EXPECT_EQ(format.crTextColor, plain.crTextColor) << "span " << i << " at " << position;
                EXPECT_EQ(format.dwEffects & CFE_AUTOCOLOR, plain.dwEffects & CFE_AUTOCOLOR) << position;
                continue;
            }
            EXPECT_EQ(format.crTextColor, look.colour) << "span " << i << " at " << position;
            EXPECT_EQ(IsBold(format), look.bold) << "span " << i << " at " << position;
        }
        start += span->length;
    }
}

TEST(LogViewFormat, EachCharacterHasTheColourAndWeightOfItsKind) {
    TestLogWindow log;
    // Every kind follows every other, so no piece can pass by inheriting the
    // format of the one before it.
    const LogKind order[] = {Notice,   Notice, Sent,  Notice,   Received, Notice, Plain, Sent,
                             Received, Plain,  Plain, Received, Sent,     Sent,   Notice};
    for (LogKind kind : order) app.AppendLog("ab\r\n", kind);
    ASSERT_EQ(app.logSpans.GetCount(), static_cast<std::int32_t>(std::size(order)));
    ExpectKindFormats(log);
}

TEST(LogViewFormat, TheNoticesExclamationMarkIsNotBold) {
    TestLogWindow log;
    app.AppendLog("Server läuft", Notice);
    app.AppendLog("Verbindung beendet", Notice);
    EXPECT_FALSE(IsBold(log.FormatAt(0)));
    EXPECT_TRUE(IsBold(log.FormatAt(1)));
    const int secondNotice = static_cast<const LogSpan*>(app.logSpans.GetAt(0))->length;
    EXPECT_FALSE(IsBold(log.FormatAt(secondNotice)));
    EXPECT_TRUE(IsBold(log.FormatAt(secondNotice + 1)));
}

TEST(LogViewFormat, AUserSelectionIsReplacedByTheCaretAtTheEnd) {
    TestLogWindow log;
    app.AppendLog("erste Zeile", Notice);
    CHARRANGE userSelection{2, 5};
    SendMessageA(log.view(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&userSelection));
    app.AppendLog("x", Received);
    const std::int32_t end = static_cast<std::int32_t>(log.Text().size());
    EXPECT_EQ(log.Selection().cpMin, end);
    EXPECT_EQ(log.Selection().cpMax, end);
}

TEST(LogViewScroll, EachAppendScrollsToTheBottom) {
    TestLogWindow log;
    for (int i = 0; i < 200; ++i) app.AppendLog("eine Zeile", Plain);
    PumpFor(50);
    ASSERT_TRUE(log.Scrollable()) << "the test needs more lines than the view shows";
    // The user drags the scroll bar to the top.
    SendMessageA(log.view(), WM_VSCROLL, SB_TOP, 0);
    PumpFor(50);
    ASSERT_EQ(log.VerticalScroll().nPos, log.VerticalScroll().nMin);
    ASSERT_FALSE(log.ShowsTheEnd());
    SendMessageA(log.view(), WM_VSCROLL, SB_TOP, 0);
    app.AppendLog("noch eine", Plain);
    PumpFor(50);
    EXPECT_TRUE(log.ShowsTheEnd());
}

// The worker's appends run on the window thread, one at a time, so pieces
// from both threads are all there, each whole.
TEST(LogViewThreads, TwoThreadsAppendingAtOnceLoseNothing) {
    TestLogWindow log;
    constexpr int kEach = 150;
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        for (int i = 0; i < kEach; ++i) app.AppendLog(("w" + std::to_string(i) + "\r\n").c_str(), Received);
        workerDone = true;
    });
    for (int i = 0; i < kEach; ++i) {
        app.AppendLog(("m" + std::to_string(i) + "\r\n").c_str(), Sent);
        PumpFor(1);
    }
    ASSERT_TRUE(PumpUntil([&] { return workerDone.load(); }, 20000));
    worker.join();

    const std::string text = log.Text();
    ASSERT_EQ(app.logSpans.GetCount(), 2 * kEach);
    std::int32_t start = 0;
    int nextWorker = 0;
    int nextMain = 0;
    for (std::int32_t i = 0; i < app.logSpans.GetCount(); ++i) {
        const auto* span = static_cast<const LogSpan*>(app.logSpans.GetAt(i));
        const std::string piece = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(span->length));
        // Each thread's pieces keep their own order.
        if (span->kind == Received) {
            EXPECT_EQ(piece, "> w" + std::to_string(nextWorker++) + "\r\n");
        } else {
            EXPECT_EQ(span->kind, Sent);
            EXPECT_EQ(piece, "< m" + std::to_string(nextMain++) + "\r\n");
        }
        start += span->length;
    }
    EXPECT_EQ(nextWorker, kEach);
    EXPECT_EQ(nextMain, kEach);
    EXPECT_EQ(static_cast<std::size_t>(start), text.size());
    ExpectKindFormats(log);
}

TEST(LogViewThreads, WithoutALogWindowAnAppendReturnsAndRecordsNothing) {
    app.logView = nullptr;
    app.AppendLog("nirgends", Notice);
    EXPECT_TRUE(RunAsWorker([] { app.AppendLog("nirgends", Received); }));
    EXPECT_EQ(app.logSpans.GetCount(), 0);
}

}  // namespace
