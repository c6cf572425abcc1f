// The resources as the window system finds them, read from the compiled
// resource script: every dialog, the menu and the icon group resolve to
// exactly the templates the program is designed with, the icon images are
// the promised sizes and kinds, and the version and manifest are there.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/icons.h"
#include "platform/qt/module_resources.h"
#include "platform/qt/resource_file.h"
#include "platform/qt/resource_templates.h"
#include "res/resource.h"
#include "tools/LookupService.h"

namespace {

const void* Find(LPCSTR type, WORD id) { return FindModuleResource(ModuleInstance(), type, MAKEINTRESOURCEA(id)); }

std::string Text(LPCSTR text) { return text != nullptr ? text : "(null)"; }

constexpr DWORD child = WS_CHILD | WS_VISIBLE;

const DialogItemTemplate infoItems[] = {
    {"Button", IDOK, "OK", child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 35, 39, 50, 14},
    {"Static", IDC_STATIC, "Kestrune Version 2, TCP", child | WS_GROUP | SS_LEFT, 0, 7, 6, 111, 9},
    {"Static", IDC_STATIC, "TCP-Client und -Server", child | WS_GROUP | SS_LEFT, 0, 7, 18, 111, 9},
};

const DialogItemTemplate sendFileItems[] = {
    {"Edit", IDC_FILE_PATH, "", child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 19, 242, 14},
    {"Button", IDC_SEND_FILE, "Senden", child | WS_TABSTOP, 0, 165, 37, 84, 14},
    {"Button", IDC_BROWSE, "Datei auswählen", child | WS_TABSTOP, 0, 7, 37, 84, 14},
    {"Button", IDOK, "Schliessen", child | WS_TABSTOP, 0, 165, 57, 84, 14},
    {"Static", IDC_STATIC, "Datei senden:", child | WS_GROUP | SS_LEFT, 0, 7, 8, 46, 8},
};

const DialogItemTemplate lookupItems[] = {
    {"Button", IDOK, "Schliessen", child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 133, 65, 71, 14},
    {"Button", IDC_LOOKUP_START, "Start", child | WS_TABSTOP, 0, 7, 41, 69, 14},
    {"Static", IDC_STATIC, "Hierbei wird die Internet-IP-Adresse herausgefunden,", child | WS_GROUP | SS_LEFT, 0, 6, 9,
     174, 8},
    {"Static", IDC_STATIC, "indem der Text (daher sicherheitstechnisch unbedenklich)", child | WS_GROUP | SS_LEFT, 0, 6,
     18, 184, 8},
    {"Static", IDC_STATIC, "der Webseite \"" LOOKUP_HOST_NAME "\" ausgelesen wird.", child | WS_GROUP | SS_LEFT, 0, 6,
     27, 176, 8},
    {"Button", IDC_LOOKUP_USE, "als Server", child | WS_TABSTOP, 0, 7, 61, 69, 14},
    {"Edit", IDC_LOOKUP_RESULT, "", child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 81, 41, 123, 14},
};

constexpr DWORD toolDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT;

struct ExpectedDialog {
    const char* name;
    WORD id;
    DialogTemplate dialog;
};

void PrintTo(const ExpectedDialog& c, std::ostream* out) { *out << c.name; }

const ExpectedDialog dialogs[] = {
    {"Info",
     IDD_INFO,
     {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, 0, 0, 0, 125, 60, "Info", 8,
      FW_NORMAL, FALSE, DEFAULT_CHARSET, "MS Shell Dlg", infoItems, static_cast<int>(std::size(infoItems))}},
    {"SendFile",
     IDD_SENDFILE,
     {toolDialog, 0, 0, 0, 256, 78, "Datei senden", 8, FW_NORMAL, FALSE, DEFAULT_CHARSET, "MS Shell Dlg", sendFileItems,
      static_cast<int>(std::size(sendFileItems))}},
    {"Lookup",
     IDD_LOOKUP,
     {toolDialog, 0, 0, 0, 211, 86, "Internet IP-Adresse", 8, FW_NORMAL, FALSE, DEFAULT_CHARSET, "MS Shell Dlg",
      lookupItems, static_cast<int>(std::size(lookupItems))}},
};

class DialogResources : public testing::TestWithParam<ExpectedDialog> {};

TEST_P(DialogResources, ScriptGivesExactlyTheDesignedDialog) {
    const DialogTemplate& want = GetParam().dialog;
    const auto* got = static_cast<const DialogTemplate*>(Find(RT_DIALOG, GetParam().id));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->style, want.style);
    EXPECT_EQ(got->exStyle, want.exStyle);
    EXPECT_EQ((std::vector<int>{got->x, got->y, got->cx, got->cy}),
              (std::vector<int>{want.x, want.y, want.cx, want.cy}));
    EXPECT_EQ(Text(got->caption), Text(want.caption));
    EXPECT_EQ(got->pointSize, want.pointSize);
    EXPECT_EQ(got->weight, want.weight);
    EXPECT_EQ(got->italic, want.italic);
    EXPECT_EQ(got->charSet, want.charSet);
    EXPECT_EQ(Text(got->typeface), Text(want.typeface));
    ASSERT_EQ(got->itemCount, want.itemCount);
    for (int i = 0; i < want.itemCount; ++i) {
        const DialogItemTemplate& a = got->items[i];
        const DialogItemTemplate& b = want.items[i];
        SCOPED_TRACE("item " + std::to_string(i) + " " + Text(b.text));
        EXPECT_EQ(Text(a.className), Text(b.className));
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(Text(a.text), Text(b.text));
        EXPECT_EQ(a.style, b.style);
        EXPECT_EQ(a.exStyle, b.exStyle);
        EXPECT_EQ((std::vector<int>{a.x, a.y, a.cx, a.cy}), (std::vector<int>{b.x, b.y, b.cx, b.cy}));
    }
}

INSTANTIATE_TEST_SUITE_P(Script, DialogResources, testing::ValuesIn(dialogs),
                         [](const testing::TestParamInfo<ExpectedDialog>& info) { return info.param.name; });

TEST(Resources, MenuIsThePlainMenuWithoutMnemonics) {
    const MenuItemTemplate want[] = {
        {MF_POPUP, 0, "Programm"},
        {MF_STRING, IDM_NEW_WINDOW, "weiteres Fenster"},
        {MF_STRING | MF_END, IDM_EXIT, "Beenden"},
        {MF_POPUP, 0, "Tools"},
        {MF_STRING, IDM_LOOKUP, "Internet IP-Adresse"},
        {MF_SEPARATOR, 0, ""},
        {MF_STRING | MF_END, IDM_SEND_FILE, "Datei senden"},
        {MF_POPUP | MF_END, 0, "Hilfe"},
        {MF_STRING, IDM_HELP, "Hilfe"},
        {MF_STRING | MF_END, IDM_INFO, "Info"},
    };
    const auto* menu = static_cast<const MenuTemplate*>(Find(RT_MENU, IDR_MAINMENU));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->itemCount, static_cast<int>(std::size(want)));
    for (int i = 0; i < menu->itemCount; ++i) {
        SCOPED_TRACE("item " + std::to_string(i) + " " + want[i].text);
        EXPECT_EQ(menu->items[i].flags, want[i].flags);
        EXPECT_EQ(menu->items[i].id, want[i].id);
        EXPECT_EQ(Text(menu->items[i].text), want[i].text);
    }
}

TEST(Resources, IconImagesLoadAtTheirSizesAndDepths) {
    const auto* group = static_cast<const IconGroupTemplate*>(Find(RT_GROUP_ICON, IDI_MAIN));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->imageCount, 5);
    // Bitmaps below 256 px, which every reader takes; a PNG at 256 px.
    struct Expected {
        int size;
        bool png;
    };
    const Expected expected[] = {{16, false}, {24, false}, {32, false}, {48, false}, {256, true}};
    const QIcon icon = IconOf(IconFromTemplate(*group));
    for (int i = 0; i < group->imageCount; ++i) {
        const IconImageTemplate& image = group->images[i];
        SCOPED_TRACE("image " + std::to_string(i));
        EXPECT_EQ(image.width, expected[i].size);
        EXPECT_EQ(image.height, expected[i].size);
        EXPECT_EQ(image.colorBits, 32);
        const QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char*>(image.data), static_cast<qsizetype>(image.size));
        EXPECT_EQ(bytes.startsWith("\x89PNG"), expected[i].png);
        // As the window system shows it: a transparent corner around an
        // opaque tile.
        const QImage shown = icon.pixmap(expected[i].size, expected[i].size).toImage();
        ASSERT_EQ(shown.width(), expected[i].size);
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(shown.pixel(expected[i].size / 2, expected[i].size / 2)), 255);
    }
}

// The version resource and the manifest are in the compiled script too; the
// layer passes over what it does not read and still finds the rest.
TEST(Resources, VersionAndManifestAreCompiledIn) {
    const auto entries = ParseResourceFile(std::span(moduleResourceFile, moduleResourceFileSize));
    ASSERT_TRUE(entries.has_value());
    const auto has = [&](std::uint16_t type) {
        return std::any_of(entries->begin(), entries->end(),
                           [&](const ResourceEntryData& entry) { return entry.type.Is(type) && entry.name.Is(1); });
    };
    EXPECT_TRUE(has(16)) << "no version resource";
    EXPECT_TRUE(has(24)) << "no manifest";
    EXPECT_NE(Find(RT_MENU, IDR_MAINMENU), nullptr);
}

TEST(Resources, OnlyTheProgramsOwnIdsAreFound) {
    EXPECT_EQ(Find(RT_DIALOG, IDR_MAINMENU), nullptr) << "the menu's id is no dialog";
    EXPECT_EQ(Find(RT_MENU, IDD_INFO), nullptr);
    EXPECT_EQ(Find(RT_ICON, 1), nullptr) << "icon images are found through their group only";
    EXPECT_EQ(FindModuleResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(IDD_INFO)), nullptr);
}

}  // namespace
