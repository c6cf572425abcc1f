#include "platform/qt/rich_edit_positions.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxLookahead = 3;  // a character decides on at most 3 following bytes

struct DecodedCharacter {
    std::uint8_t byteLength;
    std::uint8_t documentLength;
    char16_t text[2];
};

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

DecodedCharacter Single(char16_t c) { return {1, 1, {c, 0}}; }

// Windows-1252 for 0x80-0x9F; its five unassigned bytes become the C1
// controls of the same value, as the platform converts them. From 0xA0 on
// the code page is Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A byte that is not part of valid UTF-8: a peer speaking the platform's
// own code page reads right.
DecodedCharacter Windows1252(unsigned char byte) {
    return Single(byte < 0xA0 ? kWindows1252High[byte - 0x80] : static_cast<char16_t>(byte));
}

// The character that starts at p, with `available` bytes from p on.
DecodedCharacter DecodeAt(const unsigned char* p, std::size_t available) {
    const unsigned char lead = p[0];
    if (lead == '\r') {
        if (available > 1 && p[1] == '\n') return {2, 1, {RichEditText::kParagraphBreak, 0}};
        return Single(RichEditText::kParagraphBreak);
    }
    if (lead == '\n') return Single(RichEditText::kParagraphBreak);
    if (lead < 0x80) return Single(lead);

    std::size_t length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    char32_t codePoint = 0;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return Windows1252(lead);
    }
    if (available < length) return Windows1252(lead);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char low = i == 1 ? secondLow : 0x80;
        const unsigned char high = i == 1 ? secondHigh : 0xBF;
        if (!InRange(p[i], low, high)) return Windows1252(lead);
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    const auto byteLength = static_cast<std::uint8_t>(length);
    // The document would take these two non-characters for frame markers.
    if (codePoint == 0xFDD0 || codePoint == 0xFDD1) return {byteLength, 1, {RichEditText::kReplacement, 0}};
    if (codePoint < 0x10000) return {byteLength, 1, {static_cast<char16_t>(codePoint), 0}};
    const char32_t offset = codePoint - 0x10000;
    return {byteLength,
            2,
            {static_cast<char16_t>(0xD800 + (offset >> 10)), static_cast<char16_t>(0xDC00 + (offset & 0x3FF))}};
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::u16string RichEditText::Decode(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const DecodedCharacter c = DecodeAt(p + i, bytes.size() - i);
        text.append(c.text, c.documentLength);
        i += c.byteLength;
    }
    return text;
}

std::string RichEditText::Encode(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == kParagraphBreak || c == u'\u2028') {
            out += "\r\n";
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

const RichEditText::Irregular* RichEditText::LastIrregularBefore(std::size_t byteOffset) const {
    auto it = std::lower_bound(irregular_.begin(), irregular_.end(), byteOffset,
                               [](const Irregular& c, std::size_t offset) { return c.byteStart < offset; });
    if (it == irregular_.begin()) return nullptr;
    return &*(it - 1);
}

bool RichEditText::IsCharacterStart(std::size_t byteOffset) const {
    const Irregular* c = LastIrregularBefore(byteOffset);
    return !c || byteOffset >= c->ByteEnd();
}

std::size_t RichEditText::CharacterStartAt(std::size_t byteOffset) const {
    const Irregular* c = LastIrregularBefore(byteOffset + 1);
    if (c && byteOffset < c->ByteEnd()) return c->byteStart;
    return byteOffset;
}

std::size_t RichEditText::DocumentOfCharacterStart(std::size_t byteOffset) const {
    const Irregular* c = LastIrregularBefore(byteOffset);
    if (!c) return byteOffset;
    return c->DocumentEnd() + (byteOffset - c->ByteEnd());
}

std::size_t RichEditText::DocumentFromByte(std::size_t byteOffset) const {
    byteOffset = std::min(byteOffset, bytes_.size());
    const Irregular* c = LastIrregularBefore(byteOffset);
    if (!c) return byteOffset;
    if (byteOffset < c->ByteEnd()) return c->DocumentEnd();
    return c->DocumentEnd() + (byteOffset - c->ByteEnd());
}

std::size_t RichEditText::CharacterStartOfPosition(std::size_t position, std::size_t* documentStart) const {
    position = std::min(position, documentLength_);
    auto it = std::upper_bound(irregular_.begin(), irregular_.end(), position,
                               [](std::size_t p, const Irregular& c) { return p < c.documentStart; });
    if (it == irregular_.begin()) {
        *documentStart = position;
        return position;
    }
    const Irregular& c = *(it - 1);
    if (position < c.DocumentEnd()) {
        *documentStart = c.documentStart;
        return c.byteStart;
    }
    *documentStart = position;
    return c.ByteEnd() + (position - c.DocumentEnd());
}

std::size_t RichEditText::ByteFromDocument(std::size_t position) const {
    std::size_t start = 0;
    return CharacterStartOfPosition(position, &start);
}

std::size_t RichEditText::ByteFromDocumentCeil(std::size_t position) const {
    std::size_t start = 0;
    const std::size_t byte = CharacterStartOfPosition(position, &start);
    if (start == std::min(position, documentLength_)) return byte;
    const Irregular* c = LastIrregularBefore(byte + 1);
    return c ? c->ByteEnd() : byte + 1;
}

std::u16string RichEditText::DocumentText(std::size_t from, std::size_t to) const {
    from = std::min(from, documentLength_);
    to = std::min(std::max(to, from), documentLength_);
    if (from == to) return {};
    std::size_t decodedStart = 0;
    const std::size_t byteFrom = CharacterStartOfPosition(from, &decodedStart);
    const std::size_t byteTo = ByteFromDocumentCeil(to);
    std::u16string text = DocumentOfBytes(byteFrom, byteTo);
    return text.substr(from - decodedStart, to - from);
}

std::u16string RichEditText::DocumentOfBytes(std::size_t from, std::size_t to) const {
    std::u16string text;
    text.reserve(to - from);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    auto entry = std::lower_bound(irregular_.begin(), irregular_.end(), from,
                                  [](const Irregular& c, std::size_t offset) { return c.byteStart < offset; });
    std::size_t i = from;
    while (i < to) {
        const DecodedCharacter c = DecodeAt(p + i, bytes_.size() - i);
        text.append(c.text, c.documentLength);
        while (entry != irregular_.end() && entry->byteStart < i) ++entry;
        if (entry != irregular_.end() && entry->byteStart == i && entry->displayBreak) text.push_back(kParagraphBreak);
        i += c.byteLength;
    }
    return text;
}

std::size_t RichEditText::DisplayRunBefore(std::size_t offset) const {
    const std::size_t reach = offset > displayLineLimit_ ? offset - displayLineLimit_ : 0;
    std::size_t start = reach;
    for (std::size_t i = offset; i > reach; --i) {
        if (bytes_[i - 1] == '\r' || bytes_[i - 1] == '\n') {
            start = i;
            break;
        }
    }
    auto it = std::lower_bound(irregular_.begin(), irregular_.end(), offset,
                               [](const Irregular& c, std::size_t o) { return c.byteStart < o; });
    while (it != irregular_.begin()) {
        --it;
        if (it->ByteEnd() <= start) break;
        if (it->displayBreak) {
            start = std::max(start, it->ByteEnd());
            break;
        }
    }
    return offset - std::min(start, offset);
}

bool RichEditText::EndsDisplayLine(bool lineBreak, std::size_t byteLength, std::size_t following, unsigned char next,
                                   std::size_t* run) const {
    if (!displayLineLimit_) return false;
    if (lineBreak) {
        *run = 0;
        return false;
    }
    *run += byteLength;
    // Not where a line break follows, and not within the few bytes at the
    // end that the next append may still join with.
    if (*run < displayLineLimit_ || following <= kMaxLookahead || next == '\r' || next == '\n') return false;
    *run = 0;
    return true;
}

RichEditText::DocumentEdit RichEditText::Assign(std::string_view bytes) {
    DocumentEdit edit;
    edit.removed = documentLength_;
    bytes_.assign(bytes.data(), bytes.size());
    irregular_.clear();
    edit.inserted.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    std::size_t i = 0;
    std::size_t run = 0;
    while (i < bytes_.size()) {
        const DecodedCharacter c = DecodeAt(p + i, bytes_.size() - i);
        const std::size_t following = bytes_.size() - i - c.byteLength;
        const bool displayBreak = EndsDisplayLine(c.text[0] == kParagraphBreak, c.byteLength, following,
                                                  following ? p[i + c.byteLength] : 0, &run);
        if (c.byteLength != c.documentLength || displayBreak) {
            irregular_.push_back({i, edit.inserted.size(), c.byteLength,
                                  static_cast<std::uint8_t>(c.documentLength + (displayBreak ? 1 : 0)), displayBreak});
        }
        edit.inserted.append(c.text, c.documentLength);
        if (displayBreak) edit.inserted.push_back(kParagraphBreak);
        i += c.byteLength;
    }
    documentLength_ = edit.inserted.size();
    return edit;
}

RichEditText::Ends RichEditText::CommonEnds(std::u16string_view a, std::u16string_view b) {
    Ends ends;
    while (ends.prefix < a.size() && ends.prefix < b.size() && a[ends.prefix] == b[ends.prefix]) ++ends.prefix;
    while (ends.suffix < a.size() - ends.prefix && ends.suffix < b.size() - ends.prefix &&
           a[a.size() - 1 - ends.suffix] == b[b.size() - 1 - ends.suffix]) {
        ++ends.suffix;
    }
    return ends;
}

RichEditText::DocumentEdit RichEditText::Replace(std::size_t from, std::size_t to, std::string_view inserted) {
    const std::size_t oldLength = bytes_.size();
    from = std::min(from, oldLength);
    to = std::min(std::max(to, from), oldLength);
    const std::size_t newLength = oldLength - (to - from) + inserted.size();
    const std::size_t insertedEnd = from + inserted.size();

    // Characters that start before `from` may change: a lone CR can meet an
    // LF, an incomplete sequence can be completed. Only those whose lookahead
    // reaches `from` can, so decoding starts a few bytes earlier.
    const std::size_t left = from > kMaxLookahead ? CharacterStartAt(from - kMaxLookahead) : 0;
    const std::size_t documentLeft = DocumentOfCharacterStart(left);

    // The new text, read through the old bytes without building it.
    auto newByte = [&](std::size_t i) -> unsigned char {
        if (i < from) return static_cast<unsigned char>(bytes_[i]);
        if (i < insertedEnd) return static_cast<unsigned char>(inserted[i - from]);
        return static_cast<unsigned char>(bytes_[i - insertedEnd + to]);
    };

    // Decode the new text from `left` until a character boundary lines up
    // with an old one behind the replaced bytes: from there on both decode
    // the same bytes from the same start, so nothing further changes.
    std::vector<Irregular> newIrregular;
    std::u16string newText;
    newText.reserve(inserted.size() + 2 * kMaxLookahead);
    std::size_t position = left;
    std::size_t documentPosition = documentLeft;
    std::size_t run = displayLineLimit_ ? DisplayRunBefore(left) : 0;
    while (position < newLength) {
        if (position >= insertedEnd && IsCharacterStart(position - insertedEnd + to)) break;
        if (position >= from && position < insertedEnd) {
            // Most inserted bytes are ASCII other than CR and LF: one
            // character each, whatever follows; taken as a run, up to where
            // a display line could end.
            const std::size_t room = !displayLineLimit_            ? insertedEnd - position
                                     : run + 1 < displayLineLimit_ ? displayLineLimit_ - 1 - run
                                                                   : 0;
            std::size_t end = position;
            const std::size_t last = position + std::min(room, insertedEnd - position);
            while (end < last) {
                const auto byte = static_cast<unsigned char>(inserted[end - from]);
                if (byte >= 0x80 || byte == '\r' || byte == '\n') break;
                ++end;
            }
            if (end > position) {
                const std::size_t count = end - position;
                const std::size_t at = newText.size();
                newText.resize(at + count);
                for (std::size_t i = 0; i < count; ++i) {
                    newText[at + i] = static_cast<unsigned char>(inserted[position - from + i]);
                }
                position = end;
                documentPosition += count;
                if (displayLineLimit_) run += count;
                continue;
            }
        }
        unsigned char window[4];
        const std::size_t available = std::min<std::size_t>(4, newLength - position);
        for (std::size_t i = 0; i < available; ++i) window[i] = newByte(position + i);
        const DecodedCharacter c = DecodeAt(window, available);
        const std::size_t following = newLength - position - c.byteLength;
        const bool displayBreak = EndsDisplayLine(c.text[0] == kParagraphBreak, c.byteLength, following,
                                                  following ? newByte(position + c.byteLength) : 0, &run);
        if (c.byteLength != c.documentLength || displayBreak) {
            newIrregular.push_back({position, documentPosition, c.byteLength,
                                    static_cast<std::uint8_t>(c.documentLength + (displayBreak ? 1 : 0)),
                                    displayBreak});
        }
        newText.append(c.text, c.documentLength);
        if (displayBreak) newText.push_back(kParagraphBreak);
        position += c.byteLength;
        documentPosition += c.documentLength + (displayBreak ? 1 : 0);
    }
    // The old bytes [left, oldEnd) became the new bytes [left, position).
    const std::size_t oldEnd = position >= insertedEnd ? position - insertedEnd + to : to;
    const std::size_t documentOldEnd = DocumentOfCharacterStart(oldEnd);
    // Nothing new (the oldest text removed, say): all the old text goes,
    // and need not be decoded to be compared.
    std::u16string oldText = newText.empty() ? std::u16string() : DocumentOfBytes(left, oldEnd);

    const std::ptrdiff_t byteDelta = static_cast<std::ptrdiff_t>(newLength) - static_cast<std::ptrdiff_t>(oldLength);
    const std::ptrdiff_t documentDelta =
        static_cast<std::ptrdiff_t>(newText.size()) - static_cast<std::ptrdiff_t>(documentOldEnd - documentLeft);

    auto first = std::lower_bound(irregular_.begin(), irregular_.end(), left,
                                  [](const Irregular& c, std::size_t offset) { return c.byteStart < offset; });
    auto last = std::lower_bound(first, irregular_.end(), oldEnd,
                                 [](const Irregular& c, std::size_t offset) { return c.byteStart < offset; });
    for (auto it = last; it != irregular_.end(); ++it) {
        it->byteStart = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->byteStart) + byteDelta);
        it->documentStart = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->documentStart) + documentDelta);
    }
    if (last - first == static_cast<std::ptrdiff_t>(newIrregular.size())) {
        std::copy(newIrregular.begin(), newIrregular.end(), first);
    } else {
        const auto index = first - irregular_.begin();
        irregular_.erase(first, last);
        irregular_.insert(irregular_.begin() + index, newIrregular.begin(), newIrregular.end());
    }
    bytes_.replace(from, to - from, inserted.data(), inserted.size());
    documentLength_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(documentLength_) + documentDelta);

    // The smallest document change: characters re-decoded the same stay.
    const auto [prefix, suffix] = RichEditText::CommonEnds(oldText, newText);
    DocumentEdit edit;
    edit.start = documentLeft + prefix;
    edit.removed = newText.empty() ? documentOldEnd - documentLeft : oldText.size() - prefix - suffix;
    // The new text itself, cut to what differs: no second copy of it.
    newText.resize(newText.size() - suffix);
    newText.erase(0, prefix);
    edit.inserted = std::move(newText);
    return edit;
}
