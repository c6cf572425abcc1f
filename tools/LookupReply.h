// Taking the address out of one received block of the lookup service's page.
#pragma once

#include <cstddef>

// The result block: the address text and its NUL.
constexpr std::size_t kLookupResultSize = 300;
// Characters between the end of the title marker and the address (" - ").
constexpr std::size_t kLookupAddressGap = 3;

// Scans block, a text up to its first NUL, for marker and the "</TITLE>"
// behind it. The address runs from kLookupAddressGap characters after the
// marker's end up to "</TITLE>", cut to kLookupResultSize - 1 characters.
// Returns false and leaves result empty when the block holds no marker, no
// "</TITLE>" behind it, or one that begins inside the gap: such a block
// yields no address.
bool ScanTitleAddress(const char* block, const char* marker, char (&result)[kLookupResultSize]);
