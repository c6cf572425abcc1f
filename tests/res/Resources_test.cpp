// The resource section as the window system finds it: every entry resolves,
// and the icon images are the promised sizes and colour depths.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "platform/window_system.h"
#include "res/resource.h"

namespace {

const void* Find(LPCSTR type, WORD id) {
    for (int i = 0; i < moduleResources.entryCount; ++i) {
        const ResourceEntry& entry = moduleResources.entries[i];
        if (entry.type == type && entry.id == id) return entry.data;
    }
    return nullptr;
}

TEST(Resources, IconImagesLoadAtTheirSizesAndDepths) {
    const auto* group = static_cast<const IconGroupTemplate*>(Find(RT_GROUP_ICON, IDI_MAIN));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->imageCount, 2);
    struct Expected {
        int size;
        int colours;
    };
    const Expected expected[] = {{32, 16}, {16, 256}};
    for (int i = 0; i < group->imageCount; ++i) {
        const IconImageTemplate& image = group->images[i];
        QImage loaded(QString::fromLatin1(image.image));
        ASSERT_FALSE(loaded.isNull()) << image.image;
        EXPECT_EQ(loaded.width(), expected[i].size) << image.image;
        EXPECT_EQ(loaded.height(), expected[i].size) << image.image;
        EXPECT_EQ(image.width, expected[i].size);
        EXPECT_EQ(1 << image.colorBits, expected[i].colours);
        // A palette image within the stated colour count, with a
        // transparent surround.
        EXPECT_EQ(loaded.format(), QImage::Format_Indexed8) << image.image;
        EXPECT_LE(loaded.colorCount(), expected[i].colours) << image.image;
        EXPECT_EQ(qAlpha(loaded.pixel(0, 0)), 0) << image.image;
    }
}

TEST(Resources, MenuAndDialogsAreListed) {
    EXPECT_NE(Find(RT_MENU, IDR_MAINMENU), nullptr);
    for (const WORD dialog : {IDD_INFO, IDD_SENDFILE, IDD_LOOKUP}) EXPECT_NE(Find(RT_DIALOG, dialog), nullptr) << dialog;
}

}  // namespace
