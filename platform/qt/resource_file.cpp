// Splitting a compiled resource file into its entries.
#include "platform/qt/resource_file.h"

namespace {

// Data size and header size, type and name as ordinals, data version, memory
// flags, language, version and characteristics.
constexpr std::uint32_t kSmallestHeader = 32;

std::size_t AlignedToDword(std::size_t offset) { return (offset + 3) / 4 * 4; }

// One entry from offset on; its end (before padding) in end.
std::optional<ResourceEntryData> ParseEntry(std::span<const unsigned char> bytes, std::size_t offset,
                                            std::size_t& end) {
    ResourceBytes header(bytes.subspan(offset));
    std::uint32_t dataSize = header.Dword();
    std::uint32_t headerSize = header.Dword();
    if (!header.ok() || headerSize < kSmallestHeader || headerSize % 4 != 0) return std::nullopt;
    if (headerSize > header.remaining() + 8 || dataSize > header.remaining() + 8 - headerSize) return std::nullopt;

    ResourceBytes fields(bytes.subspan(offset, headerSize));
    fields.Skip(8);
    ResourceEntryData entry;
    entry.type = ReadResourceName(fields);
    entry.name = ReadResourceName(fields);
    fields.AlignToDword();
    fields.Dword();  // data version
    fields.Word();   // memory flags
    entry.language = fields.Word();
    fields.Dword();  // version
    fields.Dword();  // characteristics
    // A type and a name are always given; the fields end inside the header.
    if (!fields.ok() || entry.type.kind == ResourceName::Kind::None || entry.name.kind == ResourceName::Kind::None)
        return std::nullopt;
    entry.data = bytes.subspan(offset + headerSize, dataSize);
    end = offset + headerSize + dataSize;
    return entry;
}

}  // namespace

std::optional<std::vector<ResourceEntryData>> ParseResourceFile(std::span<const unsigned char> bytes) {
    std::vector<ResourceEntryData> entries;
    std::size_t offset = 0;
    bool first = true;
    while (offset < bytes.size()) {
        std::size_t end = 0;
        std::optional<ResourceEntryData> entry = ParseEntry(bytes, offset, end);
        if (!entry) return std::nullopt;
        if (first) {
            if (!entry->type.Is(0) || !entry->data.empty()) return std::nullopt;
            first = false;
        } else {
            entries.push_back(*entry);
        }
        // The last entry's padding may be missing.
        offset = AlignedToDword(end);
    }
    if (first) return std::nullopt;
    return entries;
}

const ResourceEntryData* FindResourceEntry(const std::vector<ResourceEntryData>& entries, std::uint16_t type,
                                           std::uint16_t name) {
    for (const ResourceEntryData& entry : entries) {
        if (entry.type.Is(type) && entry.name.Is(name)) return &entry;
    }
    return nullptr;
}
