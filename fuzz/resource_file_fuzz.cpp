// The compiled resource file as the window-system layer reads it: any bytes
// are split into entries or rejected, and every entry decodes as a dialog,
// a menu and an icon group or is rejected, without reading past the input.
// What does decode is whole: texts end where they should, a dialog has all
// its items, a menu's levels close exactly at its last item, and icon images
// lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/qt/dialog_resource.h"
#include "platform/qt/icon_resource.h"
#include "platform/qt/menu_resource.h"
#include "platform/qt/resource_templates.h"

// The checking code stays out of the coverage feedback: the fuzzer is to
// explore the decoding, not the checks.
#define NOT_EXPLORED __attribute__((no_sanitize("coverage")))

namespace {

[[noreturn]] NOT_EXPLORED void Fail(const char* what) {
    std::fprintf(stderr, "resource_file: %s\n", what);
    std::abort();
}

// Reading the whole text makes ASan catch one that is not ended.
NOT_EXPLORED void CheckText(LPCSTR text) {
    if (text == nullptr) Fail("a text is null");
    (void)std::strlen(text);
}

NOT_EXPLORED void CheckDialog(const DialogTemplate& dialog) {
    CheckText(dialog.caption);
    if (dialog.typeface != nullptr) CheckText(dialog.typeface);
    if (dialog.itemCount < 0 || (dialog.itemCount > 0 && dialog.items == nullptr)) Fail("dialog items missing");
    for (int i = 0; i < dialog.itemCount; ++i) {
        CheckText(dialog.items[i].className);
        CheckText(dialog.items[i].text);
    }
}

// Walks the levels as the menu bar does: every level ends at an item with
// MF_END, and the top level's end is the last item.
NOT_EXPLORED void WalkLevel(const MenuTemplate& menu, int& index, int depth) {
    if (depth > 64) Fail("menu deeper than the decoder allows");
    for (;;) {
        if (index >= menu.itemCount) Fail("a menu level is not ended");
        const MenuItemTemplate& item = menu.items[index++];
        CheckText(item.text);
        if (item.flags & MF_POPUP) WalkLevel(menu, index, depth + 1);
        if (item.flags & MF_END) return;
    }
}

NOT_EXPLORED void CheckMenu(const MenuTemplate& menu) {
    int index = 0;
    WalkLevel(menu, index, 0);
    if (index != menu.itemCount) Fail("items after the menu's end");
}

NOT_EXPLORED void CheckIconGroup(const IconGroupTemplate& group, std::span<const unsigned char> input) {
    for (int i = 0; i < group.imageCount; ++i) {
        const IconImageTemplate& image = group.images[i];
        const unsigned char* begin = input.data();
        const unsigned char* end = begin + input.size();
        if (image.data < begin || image.data > end || image.size > static_cast<std::size_t>(end - image.data))
            Fail("an icon image outside the input");
        if (image.width <= 0 || image.width > 256 || image.height <= 0 || image.height > 256) Fail("icon size");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy at its exact size, so a read behind it shows.
    std::vector<unsigned char> bytes(data, data + size);
    std::span<const unsigned char> input(bytes.data(), bytes.size());
    auto entries = ParseResourceFile(input);
    if (!entries) return 0;
    for (const ResourceEntryData& entry : *entries) {
        if (entry.data.data() < input.data() || entry.data.size() > input.size() ||
            entry.data.data() + entry.data.size() > input.data() + input.size())
            Fail("an entry's data outside the input");
        if (auto dialog = DecodeDialogResource(entry.data)) CheckDialog(dialog->dialog);
        if (auto menu = DecodeMenuResource(entry.data)) CheckMenu(menu->menu);
        if (auto group = DecodeIconGroupResource(entry.data, *entries)) CheckIconGroup(group->group, input);
    }
    return 0;
}
