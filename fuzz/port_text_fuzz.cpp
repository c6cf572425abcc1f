// The port field's text, as read from the field (a NUL-terminated text),
// against "%i" read literally on the first five characters: white space,
// an optional sign, then 0x/0X for hexadecimal (glibc takes "0x" with no
// hexadecimal digit behind it as 0), a leading 0 for octal, else decimal,
// up to the first character that does not belong to the number.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/PortText.h"

// The checking code stays out of the coverage feedback: the fuzzer is to
// explore the parse, not the reference.
#define NOT_EXPLORED __attribute__((no_sanitize("coverage")))

namespace {

NOT_EXPLORED int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

NOT_EXPLORED bool ReferenceParse(const std::string& text, std::int64_t* value) {
    const std::string field = text.substr(0, kPortTextMax);
    std::size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int base = 10;
    if (i < field.size() && field[i] == '0') {
        if (i + 1 < field.size() && (field[i + 1] == 'x' || field[i + 1] == 'X')) {
            if (i + 2 >= field.size() || DigitValue(field[i + 2]) >= 16) {
                *value = 0;
                return true;
            }
            base = 16;
            i += 2;
        } else {
            base = 8;
        }
    }
    std::int64_t number = 0;
    std::size_t digits = 0;
    for (; i < field.size() && DigitValue(field[i]) < base; ++i, ++digits)
        number = number * base + DigitValue(field[i]);
    if (digits == 0) return false;
    *value = negative ? -number : number;
    return true;
}

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "port_text: %s for \"%s\"\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The field's text: up to its first NUL, on the heap so that a read
    // behind it shows.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    char* field = static_cast<char*>(std::malloc(text.size() + 1));
    if (!field) return 0;
    std::memcpy(field, text.c_str(), text.size() + 1);

    constexpr std::int32_t kUntouched = -424242;
    std::int32_t port = kUntouched;
    const bool parsed = ParsePortText(field, &port);
    std::free(field);

    std::int64_t expected = 0;
    const bool expectedParsed = ReferenceParse(text, &expected);
    if (parsed != expectedParsed) Fail("number found differs", text);
    if (parsed && port != expected) Fail("value differs", text);
    if (!parsed && port != kUntouched) Fail("port changed without a number", text);
    return 0;
}
