// The lookup's title scan over any received block: no read outside the
// block, and the address it takes is the one a plain reading of the rule
// gives (from three characters after the marker up to "</TITLE>", at most
// 299 characters), or none.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tools/LookupReply.h"
#include "tools/LookupService.h"

// The checking code stays out of the coverage feedback: the fuzzer is to
// explore the scan, not the reference.
#define NOT_EXPLORED __attribute__((no_sanitize("coverage")))

namespace {

// As the lookup receives: at most 10000 bytes into a zeroed block with room
// for a terminating NUL behind them.
constexpr std::size_t kReceiveLimit = 10000;
constexpr std::size_t kBlockSize = 10005;

// The rule read literally, on the text up to its first NUL.
NOT_EXPLORED bool ReferenceScan(std::string_view text, std::string_view marker, std::string_view* address) {
    const std::size_t markerAt = text.find(marker);
    if (markerAt == std::string_view::npos) return false;
    const std::size_t endAt = text.find("</TITLE>", markerAt);
    if (endAt == std::string_view::npos) return false;
    const std::size_t addressAt = markerAt + marker.size() + kLookupAddressGap;
    if (endAt < addressAt) return false;
    *address = text.substr(addressAt, endAt - addressAt).substr(0, kLookupResultSize - 1);
    return true;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "lookup_reply: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kReceiveLimit) return -1;
    // A block of exactly the received size on the heap, plus its NUL, so
    // that the address sanitizer sees any read behind the text.
    char* block = static_cast<char*>(std::malloc(size + 1));
    if (!block) return 0;
    std::memcpy(block, data, size);
    block[size] = '\0';

    char result[kLookupResultSize];
    std::memset(result, 0x55, sizeof result);
    const bool found = ScanTitleAddress(block, LOOKUP_TITLE_MARKER, result);

    std::string_view expected;
    const bool expectedFound = ReferenceScan(std::string_view(block), LOOKUP_TITLE_MARKER, &expected);
    if (found != expectedFound) Fail("found differs from the rule");
    if (std::memchr(result, '\0', sizeof result) == nullptr) Fail("result not terminated");
    if (found) {
        if (std::string_view(result) != expected) Fail("address differs from the rule");
    } else {
        for (char c : result) {
            if (c != '\0') Fail("result not empty after no match");
        }
    }
    std::free(block);
    static_assert(kBlockSize > kReceiveLimit, "the NUL always fits");
    return 0;
}
