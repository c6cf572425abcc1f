// inet_addr and the byte-order conversions, written out so that they keep
// the platform's rules rather than the C library's.
#include <bit>
#include <cstdint>

#include "platform/sockets.h"

namespace {

std::uint32_t Swap32(std::uint32_t value) {
    if constexpr (std::endian::native == std::endian::big) return value;
    return (value >> 24) | ((value >> 8) & 0xff00u) | ((value << 8) & 0xff0000u) | (value << 24);
}

std::uint16_t Swap16(std::uint16_t value) {
    if constexpr (std::endian::native == std::endian::big) return value;
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

// One part of an address: decimal, octal with a leading 0, hexadecimal with
// 0x or 0X. Stops behind the part; false when there is no valid number.
bool ReadPart(const char*& text, std::uint64_t* value) {
    unsigned base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    } else if (text[0] == '0') {
        base = 8;
    }
    const char* start = text;
    std::uint64_t result = 0;
    for (;; ++text) {
        char c = *text;
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            break;
        }
        if (digit >= base) return false;
        result = result * base + digit;
        if (result > 0xffffffffu) return false;
    }
    *value = result;
    return text != start;
}

}  // namespace

// Takes the whole text as one of the forms a.b.c.d, a.b.c (c fills the low
// 16 bits), a.b (b fills the low 24 bits) or a (all 32 bits), each part
// decimal, octal with a leading 0 or hexadecimal with 0x or 0X, and nothing
// else: no sign, no blank or other character before, inside or behind it.
// Everything that is not such a text is INADDR_NONE, the empty text
// included, so 0 (INADDR_ANY) comes only from a text that writes the address
// 0, such as "0.0.0.0". A text beginning with a blank must never come out as
// the any-address: a server started on it would listen on every interface.
u_long inet_addr(const char* text) {
    if (text == nullptr || text[0] == '\0') return INADDR_NONE;
    std::uint64_t parts[4];
    int count = 0;
    for (;;) {
        if (count == 4 || !ReadPart(text, &parts[count])) return INADDR_NONE;
        ++count;
        if (*text == '\0') break;
        if (*text != '.') return INADDR_NONE;
        ++text;
    }
    std::uint32_t host = 0;
    for (int i = 0; i < count - 1; ++i) {
        if (parts[i] > 0xff) return INADDR_NONE;
        host |= static_cast<std::uint32_t>(parts[i]) << (24 - 8 * i);
    }
    std::uint64_t lastLimit = count == 1 ? 0xffffffffu : (std::uint64_t{1} << (8 * (5 - count))) - 1;
    if (parts[count - 1] > lastLimit) return INADDR_NONE;
    host |= static_cast<std::uint32_t>(parts[count - 1]);
    return Swap32(host);
}

u_short htons(u_short value) { return Swap16(value); }
u_short ntohs(u_short value) { return Swap16(value); }
u_long htonl(u_long value) { return Swap32(static_cast<std::uint32_t>(value)); }
u_long ntohl(u_long value) { return Swap32(static_cast<std::uint32_t>(value)); }
