#include "log/LogTrim.h"

#include <algorithm>
#include <string>

namespace {

// The text is trimmed when a piece would take it past kTrimAbove, down to
// kTrimStep below that: a trim removes at least kTrimStep, so trims are
// rare and an append stays as cheap as before the limit.
constexpr std::size_t kTrimAbove = 2u << 20;
constexpr std::size_t kTrimStep = 512u << 10;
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

}  // namespace

LogTrimResult TrimLogFront(HWND view, LogSpanList& spans, std::size_t incoming) {
    LogTrimResult result;
    const auto length = static_cast<std::size_t>(std::max(0, GetWindowTextLengthA(view)));
    if (length + incoming <= kTrimAbove || length == 0) return result;
    // At least this much goes; at most so much that the newest kKeepAtLeast
    // of text and piece stay.
    const std::size_t total = length + incoming;
    const std::size_t need = std::min(length, total - (kTrimAbove - kTrimStep));
    const std::size_t most = total > kKeepAtLeast ? std::min(length, total - kKeepAtLeast) : 0;
    if (need == 0 || most == 0) return result;
    std::size_t cut = LineStartFrom(view, need, std::max(need, most), length);
    if (cut > std::max(need, most)) cut = need < length ? CutInsideLine(view, need, length) : length;
    cut = std::min(cut, length);

    CHARRANGE oldest{0, static_cast<LONG>(cut)};
    SendMessageA(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&oldest));
    SendMessageA(view, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    result.bytes = static_cast<std::int32_t>(cut);
    RemoveSpans(spans, cut, &result);
    return result;
}
