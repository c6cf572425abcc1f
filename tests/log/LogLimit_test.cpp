// The log once its text passes its limit: the oldest whole lines go with
// their spans, what stays keeps its text, spans and formats, and the caret
// and the scroll stay at the end; new data always shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppContext.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestLogWindow.h"

namespace {

constexpr std::size_t kKeepsAtLeast = 1u << 20;
constexpr std::size_t kHoldsAtMost = 4u << 20;

struct Expected {
    std::string text;  // everything appended, as the log would show it unbounded
    std::vector<LogSpan> spans;
};

std::string PieceOf(LogKind kind, const std::string& text) {
    switch (kind) {
        case Sent: return "< " + text;
        case Received: return "> " + text;
        case Notice: return "! " + text + "\r\n";
        default: return text + "\r\n";
    }
}

void Append(Expected& expected, LogKind kind, const std::string& text) {
    app.AppendLog(text.c_str(), kind);
    const std::string piece = PieceOf(kind, text);
    expected.text += piece;
    expected.spans.push_back({static_cast<std::int32_t>(piece.size()), kind});
}

// The log's text must be the newest part of everything appended, within
// its bounds.
void ExpectBounded(const TestLogWindow& log, const Expected& expected) {
    const auto length = static_cast<std::size_t>(GetWindowTextLengthA(log.view()));
    ASSERT_LE(length, kHoldsAtMost);
    ASSERT_GE(length, std::min(expected.text.size(), kKeepsAtLeast));
}

bool IsBold(const CHARFORMATA& format) { return (format.dwEffects & CFE_BOLD) != 0; }

COLORREF ColourOf(std::int32_t kind) {
    switch (kind) {
        case Sent: return RGB(0, 0, 255);
        case Received: return RGB(255, 0, 0);
        case Notice: return RGB(0, 0, 0);
        default: return RGB(0, 255, 0);
    }
}

// The spans the log holds are the newest of all appended, the first of them
// shortened to what stays of it; every character of the spans asked for has
// its kind's look (a notice's "!" the default, where it is still there).
void ExpectSpansAndFormats(const TestLogWindow& log, const Expected& expected, std::size_t removed,
                           std::int32_t checkFirst, std::int32_t checkLast) {
    std::size_t start = 0;
    std::size_t first = 0;
    while (start + static_cast<std::size_t>(expected.spans[first].length) <= removed) {
        start += static_cast<std::size_t>(expected.spans[first].length);
        ++first;
    }
    const std::int32_t count = app.logSpans.GetCount();
    ASSERT_EQ(static_cast<std::size_t>(count), expected.spans.size() - first);
    const std::string text = log.Text();
    const CHARFORMATA plain = log.DefaultFormat();
    std::size_t position = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto* span = static_cast<const LogSpan*>(app.logSpans.GetAt(i));
        const LogSpan& want = expected.spans[first + static_cast<std::size_t>(i)];
        const std::size_t cutOff = i == 0 ? removed - start : 0;
        ASSERT_EQ(span->kind, want.kind) << "span " << i;
        ASSERT_EQ(static_cast<std::size_t>(span->length), static_cast<std::size_t>(want.length) - cutOff)
            << "span " << i;
        if (i < checkFirst || i >= count - checkLast) {
            for (std::size_t p = position; p < position + static_cast<std::size_t>(span->length); ++p) {
                const bool lineBreak = p + 1 < text.size() && text[p] == '\r' && text[p + 1] == '\n';
                const CHARFORMATA format = log.FormatOf(static_cast<int>(p), static_cast<int>(p + (lineBreak ? 2 : 1)));
                const bool exclamation = span->kind == Notice && cutOff == 0 && p == position;
                EXPECT_EQ(format.crTextColor, exclamation ? plain.crTextColor : ColourOf(span->kind)) << "at " << p;
                EXPECT_EQ(IsBold(format), exclamation ? IsBold(plain) : span->kind == Notice) << "at " << p;
                if (lineBreak) ++p;
            }
        }
        position += static_cast<std::size_t>(span->length);
    }
    EXPECT_EQ(position, text.size());
}

void ExpectCaretAndScrollAtTheEnd(const TestLogWindow& log) {
    const auto end = static_cast<LONG>(GetWindowTextLengthA(log.view()));
    const CHARRANGE caret = log.Selection();
    EXPECT_EQ(caret.cpMin, end);
    EXPECT_EQ(caret.cpMax, end);
    PumpFor(20);
    EXPECT_TRUE(log.Scrollable());
    EXPECT_TRUE(log.ShowsTheEnd());
}

// The log window is not shown: what counts here is the text, its spans and
// formats and where the view stands, not its painting, which under Wine comes
// with every append and takes the test past its time.
TEST(LogLimit, TheOldestWholeLinesGoWithTheirSpans) {
    TestLogWindow log(TestLogWindow::Hidden);
    Expected expected;
    // Long lines: on every append, Wine's rich edit spends time on each line
    // it holds.
    const std::string padding(3000, 'x');
    // Every kind in turn; a received piece holds several lines and ends
    // inside one, so that cuts fall inside spans and lines hold several.
    for (int n = 0; expected.text.size() < 5 * kKeepsAtLeast + 12345; ++n) {
        const std::string number = std::to_string(n);
        switch (n % 5) {
            case 0: Append(expected, Notice, "Notiz " + number); break;
            case 1: Append(expected, Sent, "gesendet " + number + "\r\n"); break;
            case 2:
                Append(expected, Received, "a" + number + padding + "\r\nb" + number + padding + "\r\nc" + number);
                break;
            case 3: Append(expected, Plain, " "); break;
            default: Append(expected, Received, "d" + number + padding + "\rlone cr\nlone lf " + number); break;
        }
        ExpectBounded(log, expected);
        if (HasFatalFailure()) return;
        if (n % 64 == 0) PumpFor(0);
    }
    const std::string text = log.Text();
    ASSERT_LT(text.size(), expected.text.size()) << "the test must pass the limit";
    const std::size_t removed = expected.text.size() - text.size();
    ASSERT_EQ(text, expected.text.substr(removed)) << "what stays is the newest text, unchanged";
    const char before = expected.text[removed - 1];
    EXPECT_TRUE(before == '\n' || (before == '\r' && expected.text[removed] != '\n'))
        << "the cut falls at the start of a line";
    ExpectCaretAndScrollAtTheEnd(log);
    ExpectSpansAndFormats(log, expected, removed, 3, 12);
}

#ifndef _WIN32
// Data without line breaks has no whole line to drop: the cut falls inside
// the line, and the newest data still shows. Linux only: Wine's rich edit
// lays the whole line out again on every append, so a line grown to the
// limit takes minutes under Wine.
TEST(LogLimit, DataWithoutLineBreaksIsCutInsideItsLine) {
    TestLogWindow log(TestLogWindow::Hidden);
    Expected expected;
    Append(expected, Notice, "Verbunden");
    std::string chunk(10000, '\0');
    for (int n = 0; expected.text.size() < 3 * kKeepsAtLeast; ++n) {
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('A' + (n * 7 + i / 10) % 26);
        // An umlaut in UTF-8 now and then: a cut never parts its two bytes.
        chunk.replace(static_cast<std::size_t>(n * 37 % 9000), 2, "\xc3\xa4");
        Append(expected, Received, chunk);
        ExpectBounded(log, expected);
        if (HasFatalFailure()) return;
    }
    const std::string text = log.Text();
    ASSERT_LT(text.size(), expected.text.size()) << "the test must pass the limit";
    const std::size_t removed = expected.text.size() - text.size();
    ASSERT_EQ(text, expected.text.substr(removed));
    EXPECT_NE(static_cast<unsigned char>(text[0]) & 0xC0, 0x80) << "not inside a UTF-8 sequence";
    ExpectCaretAndScrollAtTheEnd(log);
    ExpectSpansAndFormats(log, expected, removed, 1, 2);
}
#endif

}  // namespace
