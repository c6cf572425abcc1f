// Bounds-checked little-endian reading of compiled resource data: every
// read past the end fails the reader, and a failed reader reads nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ResourceBytes {
public:
    explicit ResourceBytes(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - position_ : 0; }

    std::uint8_t Byte();
    std::uint16_t Word();
    std::uint32_t Dword();
    // Advances by count bytes.
    void Skip(std::size_t count);
    // Advances to the next multiple of four from the start of the data.
    void AlignToDword();
    // A NUL-terminated UTF-16 text; the NUL is read, not returned.
    std::u16string Text();
    // The count bytes from here, then advances past them.
    std::span<const unsigned char> Take(std::size_t count);

private:
    bool Has(std::size_t count);

    std::span<const unsigned char> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

// A name in a resource header or template: absent (a single 0x0000 word),
// an ordinal (0xFFFF and a word) or a NUL-terminated UTF-16 text.
struct ResourceName {
    enum class Kind { None, Ordinal, Text } kind = Kind::None;
    std::uint16_t ordinal = 0;
    std::u16string text;

    bool Is(std::uint16_t id) const { return kind == Kind::Ordinal && ordinal == id; }
};

ResourceName ReadResourceName(ResourceBytes& reader);

// The layer's texts are UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);
