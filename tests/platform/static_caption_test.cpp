// One-line captions: a caption a little wider than its control stays whole.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

// The rightmost pixel column holding ink darker than the background, or -1.
int RightmostInk(const QImage& image) {
    const QRgb background = image.pixel(image.width() - 1, 0);
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) + 60 < qGray(background)) return x;
        }
    }
    return -1;
}

class StaticCaptionTest : public testing::Test {
protected:
    void SetUp() override {
        LoadLibraryA("Riched32.dll");
        RegisterTestWindowClass("Kestrune.CaptionTest", DefWindowProcA, ModuleInstance());
        main_ = CreateWindowExA(0, "Kestrune.CaptionTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, GetDesktopWindow(),
                                nullptr, ModuleInstance(), nullptr);
        ASSERT_NE(main_, nullptr);
        font_ = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH, "Arial");
    }

    // Paints a caption of the given width and returns its rightmost ink.
    int InkEnd(const char* text, int width) {
        HWND label = CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE, 4, 5, width, 15, main_, nullptr,
                                     ModuleInstance(), nullptr);
        SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        QWidget* widget = WidgetOf(label);
        return RightmostInk(widget->grab().toImage());
    }

    HWND main_ = nullptr;
    HFONT font_ = nullptr;
};

TEST_F(StaticCaptionTest, SlightlyTooWideCaptionIsDrawnCondensedAndWhole) {
    // With a wide control the caption's own extent is known; at 120 pixels,
    // which is a little less than it needs, it must still end before the edge
    // instead of running into it cut off.
    const int natural = InkEnd("Servername/IP-Adresse", 300);
    ASSERT_GT(natural, 120) << "the caption fits anyway; the case shows nothing";
    const int condensed = InkEnd("Servername/IP-Adresse", 120);
    EXPECT_GE(condensed, 0);
    EXPECT_LT(condensed, 119);
    // Cut off instead, ink would run to the last column.
    EXPECT_EQ(InkEnd("Servername/IP-AdresseServername", 120), 119);
}

TEST_F(StaticCaptionTest, FittingCaptionKeepsItsWidth) { EXPECT_EQ(InkEnd("Port", 300), InkEnd("Port", 120)); }

}  // namespace
