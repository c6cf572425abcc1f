// The rich-edit control's bytes and the document it shows, under any
// sequence of whole-text assignments and replacements of byte ranges: the
// document kept up to date edit by edit equals the document decoded afresh
// from the bytes and an independent reference decoding, and the mapping between byte offsets and document
// positions agrees with that document everywhere it is asked; with display
// lines, the document without its display breaks is that decoding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/qt/rich_edit_positions.h"

// The checking code stays out of the coverage feedback: the fuzzer is to
// explore the mapping, not the checks.
#define NOT_EXPLORED __attribute__((no_sanitize("coverage")))

namespace {

// Reads the input as a little program of edits.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return offset_ >= size_; }
    std::uint8_t Byte() { return AtEnd() ? 0 : data_[offset_++]; }
    std::string_view Bytes(std::size_t count) {
        if (count > size_ - offset_) count = size_ - offset_;
        const std::string_view bytes(reinterpret_cast<const char*>(data_ + offset_), count);
        offset_ += count;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

[[noreturn]] void Fail(const char* what, std::size_t at = 0) {
    std::fprintf(stderr, "rich_edit_positions: %s (at %zu)\n", what, at);
    std::abort();
}

// An offset near the text: mostly inside, sometimes just past its end, so
// that the clamping is tried too.
NOT_EXPLORED std::size_t OffsetIn(std::uint8_t choice, std::size_t length) {
    if (choice == 0xFF) return length + 5;
    return length == 0 ? 0 : choice % (length + 1);
}

// The decoding, written independently of the control's: a well-formed
// UTF-8 sequence (no overlong form, no surrogate, at most U+10FFFF) is its
// character; any other byte is its Windows-1252 character.
NOT_EXPLORED std::u16string ReferenceDecode(const std::string& bytes) {
    static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' || b == '\n') {
            out.push_back(RichEditText::kParagraphBreak);
            i += (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        const std::size_t length = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        char32_t c = length == 4 ? b & 0x07 : length == 3 ? b & 0x0F : b & 0x1F;
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t least = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
        if (valid && c >= least && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
            if (c == 0xFDD0 || c == 0xFDD1) {
                out.push_back(RichEditText::kReplacement);
            } else if (c >= 0x10000) {
                out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                out.push_back(static_cast<char16_t>(c));
            }
            i += length;
            continue;
        }
        out.push_back(b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b));
        ++i;
    }
    return out;
}

// The document without its display line breaks (a break that stands for no
// byte of its own: its position maps to the character before it).
NOT_EXPLORED std::u16string WithoutDisplayBreaks(const RichEditText& text, const std::u16string& document) {
    std::u16string plain;
    for (std::size_t p = 0; p < document.size(); ++p) {
        if (document[p] == RichEditText::kParagraphBreak && p > 0 &&
            text.ByteFromDocument(p) == text.ByteFromDocument(p - 1)) {
            continue;
        }
        plain.push_back(document[p]);
    }
    return plain;
}

NOT_EXPLORED void CheckDocument(const RichEditText& text, const std::string& bytes, const std::u16string& document,
                                bool displayLines) {
    if (text.Bytes() != bytes) Fail("bytes differ from the edits made");
    if (text.DocumentLength() != document.size()) Fail("document length differs from the edits reported");
    if (displayLines) {
        // Where display lines end depends on the order of the edits; the
        // rest is the decoding of the bytes.
        if (text.DocumentText(0, document.size()) != document) Fail("document differs from the text's own");
        if (ReferenceDecode(bytes) != WithoutDisplayBreaks(text, document)) {
            Fail("document without display breaks differs from the reference decoding");
        }
        return;
    }
    if (RichEditText::Decode(bytes) != document) Fail("document edited step by step differs from a fresh decode");
    if (ReferenceDecode(bytes) != document) Fail("document differs from the reference decoding");
}

NOT_EXPLORED void CheckEncoding(const std::u16string& document) {
    // Encoding writes both break characters as CR LF, which decodes as a
    // paragraph break: a line separator comes back as one.
    std::u16string breaksAsParagraphs = document;
    for (char16_t& c : breaksAsParagraphs) {
        if (c == u'\u2028') c = RichEditText::kParagraphBreak;
    }
    if (RichEditText::Decode(RichEditText::Encode(document)) != breaksAsParagraphs) Fail("encode does not round-trip");
}

NOT_EXPLORED void CheckMapping(const RichEditText& text, const std::string& bytes, const std::u16string& document,
                               bool displayLines) {
    const std::size_t byteLength = bytes.size();
    const std::size_t documentLength = document.size();
    if (text.DocumentFromByte(0) != 0 || text.DocumentFromByte(byteLength) != documentLength) {
        Fail("the ends do not map to the ends");
    }
    if (text.DocumentFromByte(byteLength + 7) != documentLength) Fail("offset past the end not clamped");
    // Every byte offset, for the texts the fuzzer makes (kept short).
    std::size_t previous = 0;
    for (std::size_t b = 0; b <= byteLength; ++b) {
        const std::size_t d = text.DocumentFromByte(b);
        if (d < previous || d > documentLength) Fail("byte to document not monotonic", b);
        previous = d;
        const std::size_t back = text.ByteFromDocument(d);
        if (back < b) Fail("a byte maps to a character before it", b);
        if (!displayLines && back == b && (b % 7 == 0 || b + 1 >= byteLength)) {
            // A character starts at b: the characters before it are those
            // of the bytes before it (a sample of the starts: each check
            // decodes the prefix).
            if (RichEditText::Decode(std::string_view(bytes).substr(0, b)).size() != d) {
                Fail("position of a character start differs from the decoded prefix", b);
            }
        }
    }
    for (std::size_t p = 0; p <= documentLength; ++p) {
        const std::size_t start = text.ByteFromDocument(p);
        const std::size_t ceil = text.ByteFromDocumentCeil(p);
        if (start > byteLength || ceil > byteLength || ceil < start) Fail("document to byte out of order", p);
        if (text.DocumentFromByte(start) > p) Fail("character start lies behind its position", p);
        if (text.ByteFromDocument(text.DocumentFromByte(start)) != start) Fail("character start not a start", p);
        if (text.DocumentFromByte(ceil) < p) Fail("ceiling lies before its position", p);
    }
    if (text.ByteFromDocument(documentLength + 3) != byteLength) Fail("position past the end not clamped");
}

NOT_EXPLORED void CheckText(const RichEditText& text, const std::u16string& document, Input& input) {
    const std::size_t from = OffsetIn(input.Byte(), document.size());
    const std::size_t to = OffsetIn(input.Byte(), document.size());
    const std::size_t low = std::min(from, document.size());
    const std::size_t high = std::min(std::max(to, low), document.size());
    if (text.DocumentText(from, to) != document.substr(low, high - low)) Fail("document text of a range differs", from);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    RichEditText text;
    // One input in four shows its lines in display lines of five bytes.
    const bool displayLines = input.Byte() % 4 == 3;
    if (displayLines) text.SetDisplayLineLimit(5);
    std::string bytes;
    std::u16string document;
    while (!input.AtEnd()) {
        const std::uint8_t operation = input.Byte();
        RichEditText::DocumentEdit edit;
        if (operation % 8 == 0) {
            const std::string_view inserted = input.Bytes(input.Byte() % 64);
            edit = text.Assign(inserted);
            bytes.assign(inserted);
            if (edit.start != 0 || edit.removed != document.size()) Fail("assignment is not a whole replacement");
        } else {
            std::size_t from = OffsetIn(input.Byte(), bytes.size());
            std::size_t to = OffsetIn(input.Byte(), bytes.size());
            const std::string_view inserted = input.Bytes(input.Byte() % 16);
            edit = text.Replace(from, to, inserted);
            from = std::min(from, bytes.size());
            to = std::min(std::max(to, from), bytes.size());
            bytes.replace(from, to - from, inserted);
        }
        if (edit.start > document.size() || edit.removed > document.size() - edit.start) {
            Fail("edit outside the document", edit.start);
        }
        document.replace(edit.start, edit.removed, edit.inserted);
        CheckDocument(text, bytes, document, displayLines);
        CheckText(text, document, input);
    }
    CheckMapping(text, bytes, document, displayLines);
    CheckEncoding(document);
    return 0;
}
