// Decoding an icon group directory: a reserved word, the type (1 for
// icons), the count, then per image its width, height, colour count,
// a reserved byte, planes, bits per pixel, byte count and the integer name of
// the icon entry that holds the image.
#include "platform/qt/icon_resource.h"
#include "platform/qt/resource_templates.h"

namespace {

constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kIconEntryType = 3;

// A width or height of 0 stands for 256 pixels.
int Extent(std::uint8_t stored) { return stored == 0 ? 256 : stored; }

// The depth from the colour count when the bit count is not given.
int ColorBits(std::uint16_t bitCount, std::uint8_t colorCount) {
    if (bitCount != 0) return bitCount;
    int bits = 0;
    while (colorCount != 0 && (1 << bits) < colorCount) ++bits;
    return colorCount == 0 ? 8 : bits;
}

}  // namespace

std::unique_ptr<IconGroupResource> DecodeIconGroupResource(std::span<const unsigned char> data,
                                                           const std::vector<ResourceEntryData>& entries) {
    ResourceBytes reader(data);
    std::uint16_t reserved = reader.Word();
    std::uint16_t type = reader.Word();
    std::uint16_t count = reader.Word();
    if (!reader.ok() || reserved != 0 || type != kIconType) return nullptr;

    auto resource = std::make_unique<IconGroupResource>();
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t width = reader.Byte();
        std::uint8_t height = reader.Byte();
        std::uint8_t colorCount = reader.Byte();
        reader.Byte();  // reserved
        reader.Word();  // planes
        std::uint16_t bitCount = reader.Word();
        reader.Dword();  // byte count: the icon entry's own size is the one that counts
        std::uint16_t name = reader.Word();
        if (!reader.ok()) return nullptr;
        const ResourceEntryData* image = FindResourceEntry(entries, kIconEntryType, name);
        if (image == nullptr || image->data.empty()) continue;
        resource->images.push_back(
            {Extent(width), Extent(height), ColorBits(bitCount, colorCount), image->data.data(), image->data.size()});
    }
    resource->group = {resource->images.data(), static_cast<int>(resource->images.size())};
    return resource;
}
