// Icons from icon group templates (PNG and bitmap images) and the system's icons and cursors.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QIcon>
#include <QImage>
#include <iterator>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/icons.h"
#include "platform/qt/resource_templates.h"
#include "res/resource.h"

namespace {

// A device-independent bitmap as an icon image holds it: a header with twice
// the height, 32-bit pixels from the bottom row up, then a 1-bit mask.
QByteArray IconBitmap(int size, QRgb colour) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while bitmap data is little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    // A mask row has one bit per pixel and is padded to 32 bits: for size 16 that is 47 / 32 = 1
    // unit, or 4 bytes.
    const int maskRow = (size + 31) / 32 * 4;
    out << quint32(40) << qint32(size) << qint32(2 * size) << quint16(1) << quint16(32) << quint32(0)
        << quint32(size * size * 4 + maskRow * size) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    // Written little-endian, a QRgb comes out as blue, green, red, alpha, the order of a 32-bit
    // bitmap. One colour throughout makes the row order irrelevant.
    for (int i = 0; i < size * size; ++i) out << quint32(colour);
    // Zero bits in the mask leave the pixels opaque.
    for (int i = 0; i < maskRow * size; ++i) out << quint8(0);
    return bytes;
}

// Supplies a red 32 x 32 PNG and a blue 16 x 16 bitmap. The templates hold bare pointers into the
// two byte arrays, so png and bitmap must stay unchanged while images is in use.
class IconsTest : public testing::Test {
protected:
    void SetUp() override {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        bitmap = IconBitmap(16, qRgba(0, 0, 255, 255));
        images[0] = {32, 32, 4, reinterpret_cast<const unsigned char*>(png.constData()), std::size_t(png.size())};
        images[1] = {16, 16, 32, reinterpret_cast<const unsigned char*>(bitmap.constData()),
                     std::size_t(bitmap.size())};
    }

    QByteArray png, bitmap;
    IconImageTemplate images[2];
};

TEST_F(IconsTest, GroupGivesOneSharedIconWithBothSizes) {
    const IconGroupTemplate group = {images, 2};
    HICON icon = IconFromTemplate(group);
    ASSERT_NE(icon, nullptr);
    QList<QSize> sizes = IconOf(icon).availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    // Blue proves that the small size comes from the bitmap; a scaled-down PNG would be red.
    EXPECT_EQ(IconOf(icon).pixmap(16, 16).toImage().pixel(8, 8), qRgba(0, 0, 255, 255)) << "the bitmap image";
    EXPECT_EQ(IconFromTemplate(group), icon) << "a loaded icon is shared";
}

TEST_F(IconsTest, GroupWithoutLoadableImagesGivesNoIcon) {
    const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    // The first entry only begins like a PNG, and the second has 4 bytes, too few for a 40-byte
    // bitmap header.
    const IconImageTemplate missing[] = {{32, 32, 4, garbage, sizeof garbage}, {16, 16, 8, garbage + 4, 4}};
    const IconGroupTemplate group = {missing, 2};
    EXPECT_EQ(IconFromTemplate(group), nullptr);
}

TEST(SystemIconsTest, SystemIconsAndCursorsAreValidHandles) {
    HICON application = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_NE(application, nullptr);
    EXPECT_NE(arrow, nullptr);
    // Loading the same system cursor twice must give the same handle.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(application, arrow);
}

TEST(SystemIconsTest, ProgramIconIsFoundByItsId) {
    HICON icon = LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(IDI_MAIN));
    ASSERT_NE(icon, nullptr);
    QList<QSize> sizes = IconOf(icon).availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16)));
    // The instance is part of the lookup: the same id under a null instance must not find the
    // program's icon.
    EXPECT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_MAIN)), icon) << "the system's icons are not the program's";
}

TEST(SystemIconsTest, UnknownIconsAndStaleHandles) {
    EXPECT_EQ(LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(999)), nullptr);
    // A name instead of a numeric id also has to be handled, and finds nothing here.
    EXPECT_EQ(LoadIconA(ModuleInstance(), "NAME"), nullptr);
    EXPECT_TRUE(IconOf(nullptr).isNull());
    // A handle that no load returned gives an empty icon, just as null does.
    EXPECT_TRUE(IconOf(reinterpret_cast<HICON>(0x7fff0000)).isNull());
}

}  // namespace
