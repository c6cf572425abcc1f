// Decoding menu templates into the flat item sequence of a MenuTemplate:
// the plain form of MENU (version 0: flags, an id unless the item is a
// popup, a text) and the extended form of MENUEX (version 1: type, state,
// id, flags, text, and a help id after a popup's text). A popup's items
// follow it; the last item of a level is marked.
#include "platform/qt/menu_resource.h"
#include "platform/qt/resource_templates.h"

namespace {

// The extended form's flags of an item.
constexpr std::uint16_t kExtendedPopup = 0x01;
constexpr std::uint16_t kExtendedLast = 0x80;
constexpr std::uint32_t kTypeSeparator = 0x800;

// Deeper menus are not made: the menu bar is built level by level.
constexpr std::size_t kDeepestLevel = 16;

struct ItemRead {
    bool popup = false;
    bool last = false;
};

ItemRead ReadPlainItem(ResourceBytes& reader, MenuItemTemplate& item, std::u16string& text) {
    std::uint16_t flags = reader.Word();
    item.flags = flags;
    if (!(flags & MF_POPUP)) item.id = reader.Word();
    text = reader.Text();
    // The resource compiler writes a separator as an item with id 0 and no text.
    if (!(flags & MF_POPUP) && item.id == 0 && text.empty()) item.flags |= MF_SEPARATOR;
    return {(flags & MF_POPUP) != 0, (flags & MF_END) != 0};
}

ItemRead ReadExtendedItem(ResourceBytes& reader, MenuItemTemplate& item, std::u16string& text) {
    reader.AlignToDword();
    std::uint32_t type = reader.Dword();
    reader.Dword();  // state
    std::uint32_t id = reader.Dword();
    std::uint16_t flags = reader.Word();
    text = reader.Text();
    reader.AlignToDword();
    bool popup = (flags & kExtendedPopup) != 0;
    if (popup) reader.Dword();  // help id
    item.flags =
        (popup ? MF_POPUP : 0) | (flags & kExtendedLast ? MF_END : 0) | (type & kTypeSeparator ? MF_SEPARATOR : 0);
    item.id = popup ? 0 : id;
    return {popup, (flags & kExtendedLast) != 0};
}

}  // namespace

std::unique_ptr<MenuResource> DecodeMenuResource(std::span<const unsigned char> data) {
    ResourceBytes reader(data);
    std::uint16_t version = reader.Word();
    std::uint16_t offset = reader.Word();
    if (!reader.ok() || version > 1) return nullptr;
    reader.Skip(offset);
    if (!reader.ok()) return nullptr;

    auto resource = std::make_unique<MenuResource>();
    // For each open level: whether it closes its parent too, because the
    // popup that opened it was the last of the parent's items.
    std::vector<bool> levels = {false};
    while (!levels.empty()) {
        MenuItemTemplate item{};
        std::u16string text;
        ItemRead read = version == 0 ? ReadPlainItem(reader, item, text) : ReadExtendedItem(reader, item, text);
        if (!reader.ok()) return nullptr;
        item.text = resource->texts.emplace_back(Utf8FromUtf16(text)).c_str();
        resource->items.push_back(item);
        if (read.popup) {
            if (levels.size() >= kDeepestLevel) return nullptr;
            levels.push_back(read.last);
        } else if (read.last) {
            bool closesParent = true;
            while (closesParent && !levels.empty()) {
                closesParent = levels.back();
                levels.pop_back();
            }
        }
    }
    resource->menu = {resource->items.data(), static_cast<int>(resource->items.size())};
    return resource;
}
