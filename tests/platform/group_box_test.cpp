// The group box as the platform draws it: the frame's top line runs through
// the middle of the caption, broken by it, and the box's first row of labels
// sits below the caption, clear of the line.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>
#include <QWidget>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr int kLabelTop = 15;  // the status group's first label row

class GroupBoxTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("Kestrune.GroupBoxTest", DefWindowProcA, ModuleInstance());
        main_ = CreateWindowExA(0, "Kestrune.GroupBoxTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 200, GetDesktopWindow(),
                                nullptr, ModuleInstance(), nullptr);
        ASSERT_NE(main_, nullptr);
        HFONT font = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH, "Arial");
        group_ = CreateWindowExA(0, "Button", "Status : keine Verbindung", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 2, 10,
                                 468, 70, main_, nullptr, ModuleInstance(), nullptr);
        ASSERT_NE(group_, nullptr);
        SendMessageA(group_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        image_ = WidgetOf(group_)->grab().toImage();
        background_ = qGray(image_.pixel(image_.width() / 2, image_.height() / 2));
    }

    bool Ink(int x, int y) const { return qGray(image_.pixel(x, y)) + 30 < background_; }
    // Any line, however light the style draws it.
    bool Line(int x, int y) const { return std::abs(qGray(image_.pixel(x, y)) - background_) > 8; }

    HWND main_ = nullptr;
    HWND group_ = nullptr;
    QImage image_;
    int background_ = 0;
};

TEST_F(GroupBoxTest, TopLineRunsThroughTheCaptionsMiddleAboveTheLabels) {
    // The top line, where no caption stands: near the right edge.
    int lineY = -1;
    for (int y = 0; y < image_.height() && lineY < 0; ++y) {
        if (Line(image_.width() - 10, y)) lineY = y;
    }
    ASSERT_GE(lineY, 0) << "no frame drawn";
    // The caption's ink: the first word, above the label row.
    int captionTop = -1, captionBottom = -1;
    for (int y = 0; y < kLabelTop; ++y) {
        for (int x = 12; x < 40; ++x) {
            if (!Ink(x, y)) continue;
            if (captionTop < 0) captionTop = y;
            captionBottom = y;
        }
    }
    ASSERT_GE(captionTop, 0) << "no caption drawn above the label row";
    EXPECT_LT(lineY, kLabelTop) << "the top line runs through the first row of labels";
    EXPECT_GE(lineY, captionTop) << "the top line runs above the caption";
    EXPECT_LE(lineY, captionBottom) << "the top line runs below the caption";
    // Where the caption stands the line is broken: along the line's row only
    // the caption's own strokes show there.
    int inked = 0;
    constexpr int kFrom = 12, kTo = 60;
    for (int x = kFrom; x < kTo; ++x) inked += Line(x, lineY) ? 1 : 0;
    EXPECT_LT(inked, (kTo - kFrom) / 2) << "the line runs through the caption";
    EXPECT_TRUE(Line(2, lineY)) << "the line starts left of the caption";
}

}  // namespace
