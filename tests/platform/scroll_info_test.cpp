// GetScrollInfo: a control's own scroll bar as the platform describes it,
// read on the window thread or from another one.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <atomic>
#include <string>
#include <thread>

#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

class ScrollInfoTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("Kestrune.ScrollInfoTest", DefWindowProcA);
        main_ = CreateWindowExA(0, "Kestrune.ScrollInfoTest", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
        view_ = CreateWindowExA(0, "RichEdit", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY, 2, 2, 380,
                                200, main_, nullptr, nullptr, nullptr);
        ASSERT_NE(view_, nullptr);
        std::string text;
        for (int i = 0; i < 200; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
        SetWindowTextA(view_, text.c_str());
        PumpFor(20);
    }
    void TearDown() override { DestroyWindow(main_); }

    QScrollBar* Bar() const { return qobject_cast<QAbstractScrollArea*>(WidgetOf(view_))->verticalScrollBar(); }

    static SCROLLINFO Asking(UINT mask) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = mask;
        return info;
    }

    HWND main_ = nullptr;
    HWND view_ = nullptr;
};

TEST_F(ScrollInfoTest, TheLastPageEndsAtTheRangesEnd) {
    SCROLLINFO info = Asking(SIF_ALL);
    ASSERT_TRUE(GetScrollInfo(view_, SB_VERT, &info));
    EXPECT_EQ(info.nMin, Bar()->minimum());
    EXPECT_EQ(info.nPage, static_cast<UINT>(Bar()->pageStep()));
    EXPECT_GT(info.nMax - static_cast<int>(info.nPage) + 1, info.nMin) << "the text is longer than the view";

    SendMessageA(view_, WM_VSCROLL, SB_TOP, 0);
    info = Asking(SIF_POS);
    ASSERT_TRUE(GetScrollInfo(view_, SB_VERT, &info));
    EXPECT_EQ(info.nPos, Bar()->minimum());

    SendMessageA(view_, WM_VSCROLL, SB_BOTTOM, 0);
    info = Asking(SIF_ALL);
    ASSERT_TRUE(GetScrollInfo(view_, SB_VERT, &info));
    EXPECT_EQ(info.nPos, Bar()->maximum());
    EXPECT_EQ(info.nPos, info.nMax - static_cast<int>(info.nPage) + 1);
    EXPECT_EQ(info.nTrackPos, info.nPos);
}

TEST_F(ScrollInfoTest, OnlyTheMembersAskedForAreWritten) {
    SCROLLINFO info = Asking(SIF_POS);
    info.nMin = info.nMax = -7;
    info.nPage = 7;
    ASSERT_TRUE(GetScrollInfo(view_, SB_VERT, &info));
    EXPECT_EQ(info.nMin, -7);
    EXPECT_EQ(info.nMax, -7);
    EXPECT_EQ(info.nPage, 7u);
}

TEST_F(ScrollInfoTest, AnotherThreadReadsWhatTheWindowThreadShows) {
    SendMessageA(view_, WM_VSCROLL, SB_BOTTOM, 0);
    SCROLLINFO info = Asking(SIF_POS);
    std::atomic<bool> done{false};
    BOOL read = FALSE;
    std::thread other([&] {
        read = GetScrollInfo(view_, SB_VERT, &info);
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    other.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(info.nPos, Bar()->maximum());
}

struct RefusedCase {
    const char* name;
    bool withoutBarStyle;
    int bar;
    UINT size;
    UINT mask;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

const RefusedCase kRefused[] = {
    {"NoScrollBarStyle", true, SB_VERT, sizeof(SCROLLINFO), SIF_ALL},
    {"NoSuchBar", false, 2, sizeof(SCROLLINFO), SIF_ALL},
    {"WrongSize", false, SB_VERT, sizeof(SCROLLINFO) + 4, SIF_ALL},
    {"NothingAskedFor", false, SB_VERT, sizeof(SCROLLINFO), 0},
};

class ScrollInfoRefused : public ScrollInfoTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ScrollInfoRefused, ReadsNothing) {
    const RefusedCase& c = GetParam();
    HWND window = view_;
    if (c.withoutBarStyle) {
        window = CreateWindowExA(0, "RichEdit", "x", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 2, 210, 100, 40, main_,
                                 nullptr, nullptr, nullptr);
    }
    SCROLLINFO info = Asking(c.mask);
    info.cbSize = c.size;
    info.nPos = -7;
    EXPECT_FALSE(GetScrollInfo(window, c.bar, &info));
    EXPECT_EQ(info.nPos, -7);
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollInfoRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(ScrollInfo, AWindowThatIsGoneReadsNothing) {
    RegisterTestWindowClass("Kestrune.ScrollInfoGone", DefWindowProcA);
    HWND window = CreateWindowExA(0, "Kestrune.ScrollInfoGone", "", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(window);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    EXPECT_FALSE(GetScrollInfo(window, SB_VERT, &info));
}

}  // namespace
