// The rich-edit control's bytes and the document it shows, under any
// sequence of whole-text assignments and replacements of byte ranges: the
// document kept up to date edit by edit equals the document decoded afresh
// from the bytes, and the mapping between byte offsets and document
// positions agrees with that document everywhere it is asked.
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

NOT_EXPLORED void CheckDocument(const RichEditText& text, const std::string& bytes, const std::u16string& document) {
    if (text.Bytes() != bytes) Fail("bytes differ from the edits made");
    if (text.DocumentLength() != document.size()) Fail("document length differs from the edits reported");
    if (RichEditText::Decode(bytes) != document) Fail("document edited step by step differs from a fresh decode");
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

NOT_EXPLORED void CheckMapping(const RichEditText& text, const std::string& bytes, const std::u16string& document) {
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
        if (back == b && (b % 7 == 0 || b + 1 >= byteLength)) {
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
        CheckDocument(text, bytes, document);
        CheckText(text, document, input);
    }
    CheckMapping(text, bytes, document);
    CheckEncoding(document);
    return 0;
}
