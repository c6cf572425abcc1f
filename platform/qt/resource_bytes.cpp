// Reading compiled resource data: words, names and UTF-16 texts.
#include "platform/qt/resource_bytes.h"

bool ResourceBytes::Has(std::size_t count) {
    if (ok_ && count <= bytes_.size() - position_) return true;
    ok_ = false;
    return false;
}

std::uint8_t ResourceBytes::Byte() {
    if (!Has(1)) return 0;
    return bytes_[position_++];
}

std::uint16_t ResourceBytes::Word() {
    if (!Has(2)) return 0;
    std::uint16_t value = static_cast<std::uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    position_ += 2;
    return value;
}

std::uint32_t ResourceBytes::Dword() {
    std::uint32_t low = Word();
    std::uint32_t high = Word();
    return low | high << 16;
}

void ResourceBytes::Skip(std::size_t count) {
    if (Has(count)) position_ += count;
}

void ResourceBytes::AlignToDword() {
    // Padding at the very end may be missing; that is no overrun.
    std::size_t padding = (4 - position_ % 4) % 4;
    if (ok_) position_ += padding < bytes_.size() - position_ ? padding : bytes_.size() - position_;
}

std::u16string ResourceBytes::Text() {
    std::u16string text;
    for (;;) {
        std::uint16_t unit = Word();
        if (!ok_) return {};
        if (unit == 0) return text;
        text.push_back(static_cast<char16_t>(unit));
    }
}

std::span<const unsigned char> ResourceBytes::Take(std::size_t count) {
    if (!Has(count)) return {};
    std::span<const unsigned char> part = bytes_.subspan(position_, count);
    position_ += count;
    return part;
}

ResourceName ReadResourceName(ResourceBytes& reader) {
    ResourceName name;
    std::uint16_t first = reader.Word();
    if (!reader.ok() || first == 0x0000) return name;
    if (first == 0xFFFF) {
        name.kind = ResourceName::Kind::Ordinal;
        name.ordinal = reader.Word();
        return name;
    }
    name.kind = ResourceName::Kind::Text;
    name.text.push_back(static_cast<char16_t>(first));
    name.text += reader.Text();
    return name;
}

namespace {

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string Utf8FromUtf16(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}
