#include "log/LogTrim.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// The text is trimmed when a piece would take it past kTrimAbove, down to
// a step below that.
constexpr std::size_t kTrimAbove = 2u << 20;
// What a trim costs differs by control, so the step follows what the last
// trim took: Qt's document pays most per trim (it compacts its whole text
// after one), so few large trims are cheapest there; Wine's rich edit pays
// per byte removed times the text behind it (in the main window about 10 ms
// per KiB at 2 MiB: 8 KiB hold the window 90 ms, 512 KiB 6 s), so only
// small ones keep it answering.
// The step doubles after a quick trim and halves after a slow one.
constexpr std::size_t kSmallestStep = 8u << 10;
constexpr std::size_t kLargestStep = 512u << 10;
constexpr auto kQuickTrim = std::chrono::milliseconds(25);
constexpr auto kSlowTrim = std::chrono::milliseconds(50);
// The newest text that always stays, even when the oldest lines are longer
// than what must go (data without line breaks): then the cut falls inside a
// line.
constexpr std::size_t kKeepAtLeast = 1u << 20;
constexpr std::size_t kReadBlock = 4096;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Reads [from, to) of the control's text.
std::string TextRange(HWND view, std::size_t from, std::size_t to) {
    std::string text(to - from + 1, '\0');
    TEXTRANGEA range{{static_cast<LONG>(from), static_cast<LONG>(to)}, text.data()};
    const LRESULT copied = SendMessageA(view, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(to - from))));
    return text;
}

// The first line start in [from, last] (from > 0), or last + 1 when there
// is none. A line starts behind an LF, and behind a CR that no LF follows.
std::size_t LineStartFrom(HWND view, std::size_t from, std::size_t last, std::size_t length) {
    for (std::size_t blockFrom = from; blockFrom <= last; blockFrom += kReadBlock) {
        const std::size_t blockLast = std::min(last, blockFrom + kReadBlock - 1);
        // The bytes before and at each candidate: [blockFrom - 1, blockLast].
        const std::string text = TextRange(view, blockFrom - 1, std::min(length, blockLast + 1));
        for (std::size_t p = blockFrom; p <= blockLast; ++p) {
            const std::size_t at = p - blockFrom + 1;  // byte p in text
            if (at - 1 >= text.size()) return last + 1;
            const char before = text[at - 1];
            if (before == '\n') return p;
            if (before == '\r' && (at >= text.size() || text[at] != '\n')) return p;
        }
    }
    return last + 1;
}

// Where a cut inside a line may fall (at > 0): not inside a UTF-8 sequence
// nor between CR and LF.
std::size_t CutInsideLine(HWND view, std::size_t at, std::size_t length) {
    const std::string text = TextRange(view, at - 1, std::min(length, at + 4));  // text[k]: byte at - 1 + k
    std::size_t cut = at;
    while (cut < length && cut - at < 3 && cut - at + 1 < text.size() && IsContinuationByte(text[cut - at + 1])) ++cut;
    if (cut < length && cut - at + 1 < text.size() && text[cut - at] == '\r' && text[cut - at + 1] == '\n') ++cut;
    return cut;
}

// Always the first span: the list is walked from its head, so reaching
// the i-th would make a trim of thousands of short pieces quadratic.
void RemoveSpans(LogSpanList& spans, std::size_t removed, LogTrimResult* result) {
    std::int32_t whole = 0;
    while (removed > 0 && spans.GetCount() > 0) {
        auto* span = static_cast<LogSpan*>(spans.GetAt(0));
        const auto length = static_cast<std::size_t>(span->length);
        if (length > removed) {
            span->length -= static_cast<std::int32_t>(removed);
            break;
        }
        removed -= length;
        spans.RemoveFirst(1);
        ++whole;
    }
    result->spans = whole;
}

// Only the window thread writes the log.
std::size_t trimStep = kSmallestStep;

void AdaptStep(std::chrono::steady_clock::duration took) {
    if (took < kQuickTrim) trimStep = std::min(kLargestStep, 2 * trimStep);
    if (took > kSlowTrim) trimStep = std::max(kSmallestStep, trimStep / 2);
}

}  // namespace

LogTrimResult TrimLogFront(HWND view, LogSpanList& spans, std::size_t incoming) {
    LogTrimResult result;
    const auto length = static_cast<std::size_t>(std::max(0, GetWindowTextLengthA(view)));
    if (length + incoming <= kTrimAbove || length == 0) return result;
    // At least this much goes; up to the next line start at most a step
    // more (a longer line is cut inside, so a trim stays short and its
    // search reads little), and never so much that the newest kKeepAtLeast
    // of text and piece go.
    const std::size_t total = length + incoming;
    const std::size_t need = std::min(length, total - (kTrimAbove - trimStep));
    const std::size_t most = total > kKeepAtLeast ? std::min({length, total - kKeepAtLeast, need + trimStep}) : 0;
    if (need == 0 || most == 0) return result;
    std::size_t cut = LineStartFrom(view, need, std::max(need, most), length);
    if (cut > std::max(need, most)) cut = need < length ? CutInsideLine(view, need, length) : length;
    cut = std::min(cut, length);

    const auto start = std::chrono::steady_clock::now();
    CHARRANGE oldest{0, static_cast<LONG>(cut)};
    SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&oldest));
    SendMessageA(view, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    AdaptStep(std::chrono::steady_clock::now() - start);
    result.bytes = static_cast<std::int32_t>(cut);
    RemoveSpans(spans, cut, &result);
    return result;
}
