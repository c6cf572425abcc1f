// Icons from icon group templates and the system's icons and cursors.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <iterator>

#include "platform/qt/resources_internal.h"
#include "platform/qt/window_internal.h"
#include "res/resource.h"

namespace {

class IconsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (int size : {32, 16}) {
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("icon-%1.png").arg(size))));
        }
        big = folder.filePath("icon-32.png").toUtf8();
        small = folder.filePath("icon-16.png").toUtf8();
        images[0] = {32, 32, 4, big.constData()};
        images[1] = {16, 16, 8, small.constData()};
    }

    QTemporaryDir folder;
    QByteArray big, small;
    IconImageTemplate images[2];
};

TEST_F(IconsTest, GroupGivesOneSharedIconWithBothSizes) {
    const IconGroupTemplate group = {images, 2};
    HICON icon = IconFromTemplate(group);
    ASSERT_NE(icon, nullptr);
    QList<QSize> sizes = IconOf(icon).availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_EQ(IconFromTemplate(group), icon) << "a loaded icon is shared";
}

TEST_F(IconsTest, GroupWithoutLoadableImagesGivesNoIcon) {
    const IconImageTemplate missing[] = {{32, 32, 4, ":/res/fehlt.png"}};
    const IconGroupTemplate group = {missing, 1};
    EXPECT_EQ(IconFromTemplate(group), nullptr);
}

TEST(SystemIconsTest, SystemIconsAndCursorsAreValidHandles) {
    HICON application = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_NE(application, nullptr);
    EXPECT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(application, arrow);
}

TEST(SystemIconsTest, ProgramIconIsFoundByItsId) {
    HICON icon = LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(IDI_MAIN));
    ASSERT_NE(icon, nullptr);
    QList<QSize> sizes = IconOf(icon).availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16)));
    EXPECT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_MAIN)), icon) << "the system's icons are not the program's";
}

TEST(SystemIconsTest, UnknownIconsAndStaleHandles) {
    EXPECT_EQ(LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadIconA(ModuleInstance(), "NAME"), nullptr);
    EXPECT_TRUE(IconOf(nullptr).isNull());
    EXPECT_TRUE(IconOf(reinterpret_cast<HICON>(0x7fff0000)).isNull());
}

}  // namespace
