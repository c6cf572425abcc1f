#include "tools/LookupReply.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kTitleEnd[] = "</TITLE>";
}

bool ScanTitleAddress(const char* block, const char* marker, char (&result)[kLookupResultSize]) {
    std::memset(result, 0, sizeof result);
    const char* markerStart = std::strstr(block, marker);
    if (markerStart == nullptr) return false;
    const char* titleEnd = std::strstr(markerStart, kTitleEnd);
    if (titleEnd == nullptr) return false;
    // Offsets from the marker, so that nothing points past the text when
    // the block ends inside the gap.
    const std::size_t endOffset = static_cast<std::size_t>(titleEnd - markerStart);
    const std::size_t addressOffset = std::strlen(marker) + kLookupAddressGap;
    if (endOffset < addressOffset) return false;
    const std::size_t length = std::min(endOffset - addressOffset, kLookupResultSize - 1);
    std::memcpy(result, markerStart + addressOffset, length);
    return true;
}
