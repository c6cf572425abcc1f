// The compiled resource file (.res): a sequence of entries, each a header
// (data size, header size, type, name, language, ...) and its data, every
// entry starting on a multiple of four bytes. The file opens with an empty
// entry of type 0 that marks the 32-bit format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/qt/resource_bytes.h"

struct ResourceEntryData {
    ResourceName type;
    ResourceName name;
    std::uint16_t language = 0;
    std::span<const unsigned char> data;  // into the parsed bytes
};

// The entries after the opening one, in file order; nothing when any header
// is malformed or any size leads outside the bytes.
std::optional<std::vector<ResourceEntryData>> ParseResourceFile(std::span<const unsigned char> bytes);

// The first entry of this type and integer name, in any language.
const ResourceEntryData* FindResourceEntry(const std::vector<ResourceEntryData>& entries, std::uint16_t type,
                                           std::uint16_t name);
