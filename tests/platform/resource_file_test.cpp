// Reading the compiled resource file and its templates: well-formed data
// as windres writes it, and malformed data (truncated, wrong sizes, wrong
// kinds), which is rejected as a whole rather than read past its end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/qt/dialog_resource.h"
#include "platform/qt/icon_resource.h"
#include "platform/qt/menu_resource.h"
#include "platform/qt/module_resources.h"
#include "platform/qt/resource_templates.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Data as windres -O res wrote it for this script:
//   7 DIALOG 1, 2, 60, 40
//   STYLE 0x80C00040L  CAPTION "Alt"  FONT 9, "Arial"
//   BEGIN
//       CONTROL "Grün", 300, "RichEdit", 0x50010000L, 3, 4, 50, 12
//       LTEXT "x", -1, 3, 20, 20, 8
//   END
const Bytes plainDialog = {
    0x40, 0x00, 0xc0, 0x80, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x3c, 0x00, 0x28, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x41, 0x00, 0x6c, 0x00, 0x74, 0x00, 0x00, 0x00, 0x09, 0x00, 0x41, 0x00, 0x72, 0x00,
    0x69, 0x00, 0x61, 0x00, 0x6c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00,
    0x04, 0x00, 0x32, 0x00, 0x0c, 0x00, 0x2c, 0x01, 0x52, 0x00, 0x49, 0x00, 0x43, 0x00, 0x48, 0x00, 0x45, 0x00,
    0x44, 0x00, 0x49, 0x00, 0x54, 0x00, 0x00, 0x00, 0x47, 0x00, 0x72, 0x00, 0xfc, 0x00, 0x6e, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x50, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x14, 0x00, 0x14, 0x00, 0x08, 0x00,
    0xff, 0xff, 0xff, 0xff, 0x82, 0x00, 0x78, 0x00, 0x00, 0x00, 0x00, 0x00,
};

//   8 MENUEX
//   BEGIN
//       POPUP "Datei", 0, 0, 0
//       BEGIN
//           MENUITEM "Öffnen", 301
//           MENUITEM "", 0, 0x800
//           POPUP "Zuletzt"
//           BEGIN
//               MENUITEM "eins", 302
//           END
//       END
//       MENUITEM "Info", 304
//   END
const Bytes extendedMenu = {
    0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x44, 0x00, 0x61, 0x00, 0x74, 0x00, 0x65, 0x00, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2d, 0x01, 0x00, 0x00, 0x00, 0x00, 0xd6, 0x00, 0x66,
    0x00, 0x66, 0x00, 0x6e, 0x00, 0x65, 0x00, 0x6e, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x81, 0x00, 0x5a, 0x00, 0x75, 0x00, 0x6c, 0x00, 0x65, 0x00, 0x74, 0x00, 0x7a, 0x00, 0x74, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2e, 0x01, 0x00, 0x00, 0x80,
    0x00, 0x65, 0x00, 0x69, 0x00, 0x6e, 0x00, 0x73, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x30, 0x01, 0x00, 0x00, 0x80, 0x00, 0x49, 0x00, 0x6e, 0x00, 0x66, 0x00, 0x6f, 0x00, 0x00, 0x00,
};

// Building data by hand, little-endian.
struct Writer {
    Bytes bytes;
    Writer& Word(std::uint16_t value) {
        bytes.push_back(static_cast<unsigned char>(value));
        bytes.push_back(static_cast<unsigned char>(value >> 8));
        return *this;
    }
    Writer& Dword(std::uint32_t value) { return Word(static_cast<std::uint16_t>(value)).Word(value >> 16); }
    Writer& Text(const std::u16string& text) {
        for (char16_t unit : text) Word(unit);
        return Word(0);
    }
    Writer& Ordinal(std::uint16_t value) { return Word(0xFFFF).Word(value); }
    Writer& Align() {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        return *this;
    }
    Writer& Append(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// One entry: the header with its sizes, names, language 0x0407, then data.
Bytes Entry(const std::function<void(Writer&)>& names, const Bytes& data, std::uint32_t dataSize) {
    Writer header;
    names(header);
    header.Align().Dword(0).Word(0x1030).Word(0x0407).Dword(0).Dword(0);
    Writer entry;
    entry.Dword(dataSize).Dword(static_cast<std::uint32_t>(header.bytes.size() + 8)).Append(header.bytes);
    return entry.Append(data).bytes;
}

Bytes Entry(std::uint16_t type, std::uint16_t name, const Bytes& data) {
    return Entry([&](Writer& w) { w.Ordinal(type).Ordinal(name); }, data, static_cast<std::uint32_t>(data.size()));
}

const Bytes opening = Entry(0, 0, {});

Bytes File(std::initializer_list<Bytes> entries) {
    Writer file;
    for (const Bytes& entry : entries) file.Append(entry).Align();
    return file.bytes;
}

Bytes Prefix(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

std::vector<ResourceEntryData> ModuleEntries() {
    auto entries = ParseResourceFile(std::span(moduleResourceFile, moduleResourceFileSize));
    return entries ? *entries : std::vector<ResourceEntryData>{};
}

Bytes DataOf(const ResourceEntryData& entry) { return Bytes(entry.data.begin(), entry.data.end()); }

TEST(ResourceFile, EntriesWithOrdinalAndTextNames) {
    Bytes file = File({opening, Entry([](Writer& w) { w.Text(u"PNGDATA").Ordinal(9); }, {1, 2, 3, 4, 5}, 5),
                       Entry([](Writer& w) { w.Ordinal(5).Text(u"ZWEI"); }, {6, 7}, 2)});
    file.resize(file.size() - 2);  // the last entry's padding may be missing
    auto entries = ParseResourceFile(file);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].type.text, u"PNGDATA");
    EXPECT_TRUE((*entries)[0].name.Is(9));
    EXPECT_EQ((*entries)[0].language, 0x0407);
    EXPECT_EQ(DataOf((*entries)[0]), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_TRUE((*entries)[1].type.Is(5));
    EXPECT_EQ((*entries)[1].name.text, u"ZWEI");
    EXPECT_EQ(DataOf((*entries)[1]), (Bytes{6, 7}));
}

TEST(ResourceFile, ProgramsFileHoldsItsResources) {
    std::vector<ResourceEntryData> entries = ModuleEntries();
    EXPECT_NE(FindResourceEntry(entries, 14, 101), nullptr);
    EXPECT_NE(FindResourceEntry(entries, 4, 102), nullptr);
    for (std::uint16_t dialog : {103, 104, 105}) EXPECT_NE(FindResourceEntry(entries, 5, dialog), nullptr) << dialog;
    for (const ResourceEntryData& entry : entries) EXPECT_EQ(entry.language, 0x0407) << "German (Germany)";
}

struct MalformedFile {
    const char* name;
    std::function<Bytes()> make;
};

void PrintTo(const MalformedFile& c, std::ostream* out) { *out << c.name; }

const MalformedFile malformedFiles[] = {
    {"Empty", [] { return Bytes{}; }},
    {"TruncatedSizes", [] { return Prefix(opening, 6); }},
    {"TruncatedHeader", [] { return Prefix(opening, 20); }},
    {"HeaderSmallerThanItsFields",
     [] { return Writer{}.Dword(0).Dword(24).Ordinal(0).Ordinal(0).Dword(0).Dword(0).bytes; }},
    {"HeaderSizeNotAMultipleOfFour",
     [] {
         Bytes file = opening;
         file[4] = 34;
         return File({file, {0, 0}});
     }},
    {"HeaderSizeBeyondTheEnd",
     [] {
         Bytes file = opening;
         file[4] = 64;
         return file;
     }},
    {"NoOpeningEntry",
     [] {
         return File({Entry(5, 103, {1, 2, 3, 4})});
     }},
    {"OpeningEntryWithData",
     [] {
         return File({Entry(0, 0, {1, 2, 3, 4})});
     }},
    {"DataSizeBeyondTheEnd",
     [] {
         return File({opening, Entry([](Writer& w) { w.Ordinal(5).Ordinal(103); }, {1, 2, 3, 4}, 5)});
     }},
    {"DataSizeWrapsAround",
     [] {
         return File({opening, Entry([](Writer& w) { w.Ordinal(5).Ordinal(103); }, {1, 2, 3, 4}, 0xFFFFFFFF)});
     }},
    {"NameNotEndedInTheHeader",
     [] {
         Bytes entry = Entry([](Writer& w) { w.Ordinal(5).Text(u"ABCDEFGHIJKLMNOP"); }, {}, 0);
         entry[4] = 32;  // the header's size stops inside the name's text
         return File({opening, entry});
     }},
    {"NameMissing",
     [] {
         return File({opening, Entry([](Writer& w) { w.Ordinal(5).Word(0); }, {}, 0)});
     }},
    {"SecondEntryTruncated",
     [] {
         return Prefix(File({opening, Entry(5, 103, {1, 2, 3, 4})}), 50);
     }},
};

class MalformedFiles : public testing::TestWithParam<MalformedFile> {};

TEST_P(MalformedFiles, AreRejected) {
    Bytes file = GetParam().make();
    // On the heap at its exact size, so a read past the end shows under ASan.
    EXPECT_FALSE(ParseResourceFile(file).has_value());
}

INSTANTIATE_TEST_SUITE_P(ResourceFile, MalformedFiles, testing::ValuesIn(malformedFiles),
                         [](const testing::TestParamInfo<MalformedFile>& info) { return info.param.name; });

TEST(DialogResource, PlainTemplateWithTextClass) {
    auto resource = DecodeDialogResource(plainDialog);
    ASSERT_NE(resource, nullptr);
    const DialogTemplate& dialog = resource->dialog;
    EXPECT_EQ(dialog.style, 0x80C00040u);
    EXPECT_EQ((std::vector<int>{dialog.x, dialog.y, dialog.cx, dialog.cy}), (std::vector<int>{1, 2, 60, 40}));
    EXPECT_STREQ(dialog.caption, "Alt");
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_STREQ(dialog.typeface, "Arial");
    EXPECT_EQ(dialog.weight, 0) << "a plain template names no weight";
    EXPECT_EQ(dialog.charSet, DEFAULT_CHARSET);
    ASSERT_EQ(dialog.itemCount, 2);
    // windres writes class names in capitals; the window system finds classes
    // whatever their case.
    EXPECT_STREQ(dialog.items[0].className, "RICHEDIT");
    EXPECT_STREQ(dialog.items[0].text, "Grün");
    EXPECT_EQ(dialog.items[0].id, 300);
    EXPECT_EQ(dialog.items[0].style, 0x50010000u);
    EXPECT_EQ((std::vector<int>{dialog.items[0].x, dialog.items[0].y, dialog.items[0].cx, dialog.items[0].cy}),
              (std::vector<int>{3, 4, 50, 12}));
    EXPECT_STREQ(dialog.items[1].className, "Static");
    EXPECT_EQ(dialog.items[1].id, -1);
}

TEST(DialogResource, ExtendedTemplateSkipsCreationData) {
    Writer dialog;
    dialog.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(WS_POPUP).Word(2).Word(0).Word(0).Word(80).Word(40);
    dialog.Word(0).Word(0).Text(u"Daten");
    dialog.Align().Dword(0).Dword(0).Dword(WS_CHILD).Word(1).Word(2).Word(3).Word(4).Dword(7);
    dialog.Ordinal(0x0080).Text(u"eins").Word(3).Append({9, 9, 9});
    dialog.Align().Dword(0).Dword(0).Dword(WS_CHILD).Word(5).Word(6).Word(7).Word(8).Dword(8);
    dialog.Ordinal(0x0081).Ordinal(12).Word(0);
    auto resource = DecodeDialogResource(dialog.bytes);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->dialog.typeface, nullptr) << "no font without DS_SETFONT";
    ASSERT_EQ(resource->dialog.itemCount, 2);
    EXPECT_STREQ(resource->dialog.items[0].text, "eins");
    EXPECT_STREQ(resource->dialog.items[1].className, "Edit");
    EXPECT_STREQ(resource->dialog.items[1].text, "") << "a text given by number";
    EXPECT_EQ(resource->dialog.items[1].id, 8);
}

TEST(DialogResource, EveryTruncationIsRejected) {
    std::vector<Bytes> templates = {plainDialog};
    for (const ResourceEntryData& entry : ModuleEntries()) {
        if (entry.type.Is(5)) templates.push_back(DataOf(entry));
    }
    ASSERT_EQ(templates.size(), 4u);
    for (const Bytes& full : templates) {
        ASSERT_NE(DecodeDialogResource(full), nullptr);
        for (std::size_t size = 0; size < full.size(); ++size) {
            EXPECT_EQ(DecodeDialogResource(Prefix(full, size)), nullptr) << size << " of " << full.size();
        }
    }
}

TEST(DialogResource, MalformedTemplatesAreRejected) {
    struct Case {
        const char* name;
        std::size_t offset;
        Bytes bytes;
    };
    // Offsets into the plain template above.
    const Case cases[] = {
        {"one item more than there are", 8, {3, 0}},
        {"an unknown predefined class", 0x70, {0x86, 0x00}},
        {"a menu of its own", 18, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        Bytes changed = plainDialog;
        std::copy(c.bytes.begin(), c.bytes.end(), changed.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(DecodeDialogResource(changed), nullptr) << c.name;
    }
    // The offsets are right: a known class at the same place decodes.
    Bytes edit = plainDialog;
    edit[0x70] = 0x81;
    auto resource = DecodeDialogResource(edit);
    ASSERT_NE(resource, nullptr);
    EXPECT_STREQ(resource->dialog.items[1].className, "Edit");
}

std::string Flat(const MenuTemplate& menu) {
    std::string out;
    for (int i = 0; i < menu.itemCount; ++i) {
        const MenuItemTemplate& item = menu.items[i];
        if (!out.empty()) out += " ";
        out += (item.flags & MF_POPUP) ? "P" : (item.flags & MF_SEPARATOR) ? "-" : std::to_string(item.id);
        out += std::string(":") + item.text;
        if (item.flags & MF_END) out += "|";
    }
    return out;
}

TEST(MenuResource, ExtendedTemplateBecomesTheFlatItemList) {
    auto resource = DecodeMenuResource(extendedMenu);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(Flat(resource->menu), "P:Datei 301:Öffnen -: P:Zuletzt| 302:eins| 304:Info|");
}

TEST(MenuResource, EveryTruncationIsRejected) {
    std::vector<Bytes> templates = {extendedMenu};
    for (const ResourceEntryData& entry : ModuleEntries()) {
        if (entry.type.Is(4)) templates.push_back(DataOf(entry));
    }
    ASSERT_EQ(templates.size(), 2u);
    for (const Bytes& full : templates) {
        ASSERT_NE(DecodeMenuResource(full), nullptr);
        for (std::size_t size = 0; size < full.size(); ++size) {
            EXPECT_EQ(DecodeMenuResource(Prefix(full, size)), nullptr) << size << " of " << full.size();
        }
    }
}

TEST(MenuResource, MalformedTemplatesAreRejected) {
    Writer unknownVersion;
    unknownVersion.Word(2).Word(0).Word(MF_END).Word(1).Text(u"x");
    Writer offsetBeyondTheEnd;
    offsetBeyondTheEnd.Word(0).Word(40).Word(MF_END).Word(1).Text(u"x");
    Writer neverEnded;
    neverEnded.Word(0).Word(0).Word(MF_POPUP).Text(u"a").Word(0).Word(1).Text(u"b");
    Writer tooDeep;
    tooDeep.Word(0).Word(0);
    for (int level = 0; level < 40; ++level) tooDeep.Word(MF_POPUP | MF_END).Text(u"p");
    tooDeep.Word(MF_END).Word(1).Text(u"x");
    for (const Bytes& bytes : {unknownVersion.bytes, offsetBeyondTheEnd.bytes, neverEnded.bytes, tooDeep.bytes}) {
        EXPECT_EQ(DecodeMenuResource(bytes), nullptr);
    }
}

TEST(IconGroupResource, ImagesComeFromTheNamedIconEntries) {
    std::vector<ResourceEntryData> entries = {
        {ResourceName{ResourceName::Kind::Ordinal, 3, {}}, ResourceName{ResourceName::Kind::Ordinal, 7, {}}, 0, {}}};
    const Bytes image = {0x89, 'P', 'N', 'G'};
    entries[0].data = image;
    Writer group;
    group.Word(0).Word(1).Word(2);
    group.Append({0, 0, 0, 0}).Word(1).Word(32).Dword(4).Word(7);    // 256 x 256, found
    group.Append({16, 16, 16, 0}).Word(0).Word(0).Dword(4).Word(8);  // no entry 8: left out
    auto resource = DecodeIconGroupResource(group.bytes, entries);
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(resource->group.imageCount, 1);
    EXPECT_EQ(resource->group.images[0].width, 256);
    EXPECT_EQ(resource->group.images[0].colorBits, 32);
    EXPECT_EQ(resource->group.images[0].data, image.data());
    EXPECT_EQ(resource->group.images[0].size, image.size());
}

TEST(IconGroupResource, MalformedDirectoriesAreRejected) {
    std::vector<ResourceEntryData> entries = ModuleEntries();
    const ResourceEntryData* program = FindResourceEntry(entries, 14, 101);
    ASSERT_NE(program, nullptr);
    const Bytes full = DataOf(*program);
    ASSERT_NE(DecodeIconGroupResource(full, entries), nullptr);
    for (std::size_t size = 0; size < full.size(); ++size) {
        EXPECT_EQ(DecodeIconGroupResource(Prefix(full, size), entries), nullptr) << size << " of " << full.size();
    }
    Bytes cursors = full;
    cursors[2] = 2;
    EXPECT_EQ(DecodeIconGroupResource(cursors, entries), nullptr) << "a cursor group";
}

}  // namespace
