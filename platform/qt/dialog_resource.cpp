// Decoding dialog templates: the extended form (version 1, signature
// 0xFFFF) that the resource compiler writes for DIALOGEX, and the plain form
// of DIALOG. Items start on multiples of four bytes from the template's start.
#include "platform/qt/dialog_resource.h"
#include "platform/qt/resource_templates.h"

namespace {

// The platform's predefined control classes, named by ordinal in templates.
const char* PredefinedClass(std::uint16_t ordinal) {
    switch (ordinal) {
        case 0x0080: return "Button";
        case 0x0081: return "Edit";
        case 0x0082: return "Static";
        case 0x0083: return "ListBox";
        case 0x0084: return "ScrollBar";
        case 0x0085: return "ComboBox";
        default: return nullptr;
    }
}

LPCSTR Keep(DialogResource& resource, const std::u16string& text) {
    return resource.texts.emplace_back(Utf8FromUtf16(text)).c_str();
}

short Coordinate(ResourceBytes& reader) { return static_cast<short>(reader.Word()); }

// Position and size in dialog units, read alike for a dialog and its items.
template <typename Shape>
void ReadRectangle(ResourceBytes& reader, Shape& shape) {
    shape.x = Coordinate(reader);
    shape.y = Coordinate(reader);
    shape.cx = Coordinate(reader);
    shape.cy = Coordinate(reader);
}

// Class and text of an item, then its creation data, which is skipped.
bool ReadItemNames(ResourceBytes& reader, DialogResource& resource, DialogItemTemplate& item) {
    ResourceName className = ReadResourceName(reader);
    ResourceName text = ReadResourceName(reader);
    std::uint16_t extra = reader.Word();
    reader.Skip(extra);
    if (!reader.ok()) return false;
    if (className.kind == ResourceName::Kind::Ordinal) {
        item.className = PredefinedClass(className.ordinal);
        if (item.className == nullptr) return false;
    } else if (className.kind == ResourceName::Kind::Text) {
        item.className = Keep(resource, className.text);
    } else {
        return false;
    }
    // A text given by ordinal names an image resource; such controls show none.
    item.text = Keep(resource, text.kind == ResourceName::Kind::Text ? text.text : std::u16string());
    return true;
}

bool ReadExtendedItem(ResourceBytes& reader, DialogResource& resource, DialogItemTemplate& item) {
    reader.AlignToDword();
    reader.Dword();  // help id
    item.exStyle = reader.Dword();
    item.style = reader.Dword();
    ReadRectangle(reader, item);
    item.id = static_cast<int>(static_cast<std::int32_t>(reader.Dword()));
    return ReadItemNames(reader, resource, item);
}

bool ReadPlainItem(ResourceBytes& reader, DialogResource& resource, DialogItemTemplate& item) {
    reader.AlignToDword();
    item.style = reader.Dword();
    item.exStyle = reader.Dword();
    ReadRectangle(reader, item);
    item.id = static_cast<std::int16_t>(reader.Word());
    return ReadItemNames(reader, resource, item);
}

}  // namespace

std::unique_ptr<DialogResource> DecodeDialogResource(std::span<const unsigned char> data) {
    auto resource = std::make_unique<DialogResource>();
    DialogTemplate& dialog = resource->dialog;
    ResourceBytes reader(data);
    ResourceBytes probe(data);
    bool extended = probe.Word() == 1 && probe.Word() == 0xFFFF && probe.ok();
    if (extended) {
        reader.Skip(4);
        reader.Dword();  // help id
        dialog.exStyle = reader.Dword();
        dialog.style = reader.Dword();
    } else {
        dialog.style = reader.Dword();
        dialog.exStyle = reader.Dword();
    }
    std::uint16_t itemCount = reader.Word();
    ReadRectangle(reader, dialog);
    // A menu of its own and a window class of its own are not supported.
    ResourceName menu = ReadResourceName(reader);
    ResourceName windowClass = ReadResourceName(reader);
    if (menu.kind != ResourceName::Kind::None || windowClass.kind != ResourceName::Kind::None) return nullptr;
    dialog.caption = Keep(*resource, reader.Text());
    dialog.charSet = DEFAULT_CHARSET;
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = reader.Word();
        if (extended) {
            dialog.weight = reader.Word();
            dialog.italic = reader.Byte();
            dialog.charSet = reader.Byte();
        }
        dialog.typeface = Keep(*resource, reader.Text());
    }
    if (!reader.ok()) return nullptr;

    // The smallest item takes 24 bytes: no count promises more than are left.
    if (itemCount > reader.remaining() / 24) return nullptr;
    resource->items.resize(itemCount);
    for (DialogItemTemplate& item : resource->items) {
        bool read = extended ? ReadExtendedItem(reader, *resource, item) : ReadPlainItem(reader, *resource, item);
        if (!read) return nullptr;
    }
    dialog.items = resource->items.data();
    dialog.itemCount = itemCount;
    return resource;
}
