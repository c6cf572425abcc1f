// A rich-edit control's text kept as the exact bytes it was given, and the
// document the control shows for it, with the mapping between byte offsets
// and document positions. Pure: no window system, so it can be fuzzed alone.
//
// Display lines: with a display line limit, a line longer than the limit is
// shown in display lines of about that many bytes: the document breaks it
// behind a character once the limit is reached (the break is one more
// document position of that character, like the second half of a surrogate
// pair; the bytes hold no such break). Where a line is broken is decided as
// it grows at its end, so only the document, never the bytes or their
// offsets, depends on the order of the edits.
//
// Decoding: a valid UTF-8 sequence is one character (two document positions,
// a surrogate pair, above U+FFFF); CR LF, a lone CR and a lone LF are each one
// paragraph break; every other byte is one character of its own, the byte's
// Windows-1252 character. A sequence cut short by the end of the text shows
// as such single bytes until the rest of it arrives; appending the rest makes
// them one character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RichEditText {
public:
    static constexpr char16_t kParagraphBreak = u'\u2029';
    static constexpr char16_t kReplacement = u'\uFFFD';

    // A change of the document: remove `removed` positions at `start`, then
    // insert `inserted` there.
    struct DocumentEdit {
        std::size_t start = 0;
        std::size_t removed = 0;
        std::u16string inserted;
    };

    // Replaces the whole text.
    DocumentEdit Assign(std::string_view bytes);
    // Replaces bytes [from, to) by `bytes` (offsets are clamped to the text).
    // The edit returned is the smallest document change that turns the old
    // document into the new one; it costs time in proportion to the bytes
    // replaced and inserted, not to the text.
    DocumentEdit Replace(std::size_t from, std::size_t to, std::string_view bytes);

    // Bytes of a line before the document breaks it for display (0: never,
    // the default).
    void SetDisplayLineLimit(std::size_t bytes) { displayLineLimit_ = bytes; }

    const std::string& Bytes() const { return bytes_; }
    std::size_t ByteLength() const { return bytes_.size(); }
    std::size_t DocumentLength() const { return documentLength_; }

    // The document position of the first character that starts at or after
    // byteOffset: a character belongs to the range that holds its first byte.
    std::size_t DocumentFromByte(std::size_t byteOffset) const;
    // The byte offset where the character at (or around) a document position
    // starts.
    std::size_t ByteFromDocument(std::size_t position) const;
    // The byte offset where the first character at or after a document
    // position starts (the end of a character the position falls inside).
    std::size_t ByteFromDocumentCeil(std::size_t position) const;
    // The document text of positions [from, to).
    std::u16string DocumentText(std::size_t from, std::size_t to) const;

    // How many positions two texts share at their start and, after that, at
    // their end: what lies between is all that differs.
    struct Ends {
        std::size_t prefix = 0;
        std::size_t suffix = 0;
    };
    static Ends CommonEnds(std::u16string_view a, std::u16string_view b);

    static std::u16string Decode(std::string_view bytes);
    // UTF-8 of document text, paragraph and line breaks as CR LF; a lone
    // surrogate becomes the replacement character.
    static std::string Encode(std::u16string_view text);

private:
    // A character whose byte length differs from its document length (CR LF,
    // multi-byte UTF-8). Every other character is one byte and one position.
    struct Irregular {
        std::size_t byteStart;
        std::size_t documentStart;
        std::uint8_t byteLength;
        std::uint8_t documentLength;
        bool displayBreak = false;  // the last document position is a display line break
        std::size_t ByteEnd() const { return byteStart + byteLength; }
        std::size_t DocumentEnd() const { return documentStart + documentLength; }
    };

    // The last irregular character that starts before byteOffset, or null.
    const Irregular* LastIrregularBefore(std::size_t byteOffset) const;
    bool IsCharacterStart(std::size_t byteOffset) const;
    std::size_t CharacterStartAt(std::size_t byteOffset) const;
    std::size_t DocumentOfCharacterStart(std::size_t byteOffset) const;
    std::size_t CharacterStartOfPosition(std::size_t position, std::size_t* documentStart) const;
    // The document text of the characters in bytes [from, to) (character
    // starts), display line breaks included.
    std::u16string DocumentOfBytes(std::size_t from, std::size_t to) const;
    // Bytes since the last line break or display line break before offset,
    // as far back as the limit reaches.
    std::size_t DisplayRunBefore(std::size_t offset) const;
    // Whether a display line ends behind a character, `following` bytes
    // before the end of the text and `next` the byte behind it; counts the
    // display line's bytes in run.
    bool EndsDisplayLine(bool lineBreak, std::size_t byteLength, std::size_t following, unsigned char next,
                         std::size_t* run) const;

    std::string bytes_;
    std::vector<Irregular> irregular_;
    std::size_t documentLength_ = 0;
    std::size_t displayLineLimit_ = 0;
};
