// Outer and client rectangles with the layer's fixed non-client metrics,
// child positions, WM_SIZE and the user's sizing by the frame.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/geometry_metrics.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"

namespace {

constexpr WORD kMenuId = 102;  // the program's menu resource

struct SizeMessage {
    WPARAM type;
    int width;
    int height;
};
std::vector<SizeMessage> sizes;
std::vector<std::pair<WPARAM, RECT>> sizings;

// Keeps the outer size at least 550 x 330, moving only the dragged edges.
LRESULT CALLBACK MinimumSizeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) sizes.push_back({wParam, LOWORD(lParam), HIWORD(lParam)});
    if (message == WM_SIZING) {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        sizings.push_back({wParam, *rect});
        const bool left = wParam == WMSZ_LEFT || wParam == WMSZ_TOPLEFT || wParam == WMSZ_BOTTOMLEFT;
        const bool top = wParam == WMSZ_TOP || wParam == WMSZ_TOPLEFT || wParam == WMSZ_TOPRIGHT;
        if (rect->right - rect->left < 550) (left ? rect->left = rect->right - 550 : rect->right = rect->left + 550);
        if (rect->bottom - rect->top < 330) (top ? rect->top = rect->bottom - 330 : rect->bottom = rect->top + 330);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class GeometryTest : public testing::Test {
protected:
    void SetUp() override {
        sizes.clear();
        sizings.clear();
        for (bool menu : {false, true}) {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = MinimumSizeProc;
            windowClass.hInstance = ModuleInstance();
            windowClass.lpszMenuName = menu ? MAKEINTRESOURCEA(kMenuId) : nullptr;
            windowClass.lpszClassName = menu ? "Kestrune.WithMenu" : "Kestrune.WithoutMenu";
            RegisterClassExA(&windowClass);
        }
    }

    static HWND Create(bool menu, int x, int y, int width, int height) {
        return CreateWindowExA(0, menu ? "Kestrune.WithMenu" : "Kestrune.WithoutMenu", "Fenster",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, GetDesktopWindow(), nullptr,
                               ModuleInstance(), nullptr);
    }

    static RECT Outer(HWND window) {
        RECT rect{};
        EXPECT_TRUE(GetWindowRect(window, &rect));
        return rect;
    }
};

void ExpectRect(const RECT& actual, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(actual.left, left);
    EXPECT_EQ(actual.top, top);
    EXPECT_EQ(actual.right, right);
    EXPECT_EQ(actual.bottom, bottom);
}

TEST_F(GeometryTest, ClientAreaIsTheOuterRectangleLessTheFixedMetrics) {
    struct Case {
        bool menu;
        int topMetric;
    };
    for (const Case& c : {Case{true, 43}, Case{false, 23}}) {
        HWND window = Create(c.menu, 100, 50, 600, 400);
        ASSERT_NE(window, nullptr);
        PumpFor(10);
        ExpectRect(Outer(window), 100, 50, 700, 450);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        ExpectRect(client, 0, 0, 600 - 8, 400 - 4 - c.topMetric);
        RECT adjusted{0, 0, 592, 400 - 4 - c.topMetric};
        AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, c.menu, 0);
        EXPECT_EQ(adjusted.right - adjusted.left, 600);
        EXPECT_EQ(adjusted.bottom - adjusted.top, 400);

        // A child is placed in the client coordinates of its parent, a label
        // in the group box's.
        HWND group = CreateWindowExA(0, "Button", "Status", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 2, 282, 468, 70,
                                     window, nullptr, ModuleInstance(), nullptr);
        HWND label = CreateWindowExA(0, "Static", "Port", WS_CHILD | WS_VISIBLE, 10, 30, 100, 15, group, nullptr,
                                     ModuleInstance(), nullptr);
        ExpectRect(Outer(group), 100 + 4 + 2, 50 + c.topMetric + 282, 100 + 4 + 2 + 468, 50 + c.topMetric + 282 + 70);
        ExpectRect(Outer(label), 100 + 4 + 12, 50 + c.topMetric + 312, 100 + 4 + 12 + 100, 50 + c.topMetric + 327);
        EXPECT_TRUE(SetWindowPos(label, nullptr, 10, 15, 300, 15, 0));
        ExpectRect(Outer(label), 100 + 4 + 12, 50 + c.topMetric + 297, 100 + 4 + 12 + 300, 50 + c.topMetric + 312);
        // Qt's menu bar sits right above the client area, whatever its height.
        const auto* menuBar = WidgetOf(window)->findChild<QMenuBar*>();
        ASSERT_EQ(menuBar != nullptr, c.menu);
        if (menuBar) {
            EXPECT_EQ(menuBar->mapToGlobal(QPoint(0, menuBar->height())).y(), 50 + c.topMetric);
        }
        DestroyWindow(window);
    }
}

TEST_F(GeometryTest, SizeMessagesFollowEveryChangeOfSize) {
    HWND window = Create(true, 0, 0, 80, 80);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().width, 72);
    EXPECT_EQ(sizes.back().height, 33);
    sizes.clear();
    // (The minimum size's question at the first show aside.)
    sizings.clear();
    EXPECT_TRUE(MoveWindow(window, 10, 20, 600, 400, TRUE));
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].type, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(sizes[0].width, 592);
    EXPECT_EQ(sizes[0].height, 353);
    ExpectRect(Outer(window), 10, 20, 610, 420);
    sizes.clear();
    EXPECT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 30, 40, 0, 0, SWP_NOSIZE));
    EXPECT_TRUE(sizes.empty()) << "a move alone is no change of size";
    ExpectRect(Outer(window), 30, 40, 630, 440);
    EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER));
    ExpectRect(Outer(window), 30, 40, 330, 240);
    ASSERT_EQ(sizes.size(), 1u);
    // Sizes set by the program are not limited by the procedure's WM_SIZING.
    EXPECT_TRUE(sizings.empty());

    sizes.clear();
    ShowWindow(window, SW_MINIMIZE);
    PumpUntil([] { return !sizes.empty(); }, 2000);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().type, static_cast<WPARAM>(SIZE_MINIMIZED));
    const RECT minimized = Outer(window);
    EXPECT_EQ(minimized.left, -32000);
    sizes.clear();
    ShowWindow(window, SW_RESTORE);
    PumpUntil([] { return !sizes.empty(); }, 2000);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().type, static_cast<WPARAM>(SIZE_RESTORED));
    ExpectRect(Outer(window), 30, 40, 330, 240);
}

TEST_F(GeometryTest, SizingByTheFrameAsksTheProcedureAndItsCorrectionHolds) {
    struct Case {
        const char* name;
        QRect change;  // applied to the Qt window's geometry, as the desktop does when the user drags
        WPARAM edge;
        RECT expected;
    };
    HWND window = Create(false, 100, 100, 600, 400);
    ASSERT_NE(window, nullptr);
    PumpFor(10);
    QWidget* top = WidgetOf(window);
    const QRect start = top->geometry();
    const Case cases[] = {
        {"right", QRect(start.x(), start.y(), 400, start.height()), WMSZ_RIGHT, {100, 100, 650, 500}},
        {"left",
         QRect(start.x() + 200, start.y(), start.width() - 200, start.height()),
         WMSZ_LEFT,
         {150, 100, 700, 500}},
        {"bottom", QRect(start.x(), start.y(), start.width(), 200), WMSZ_BOTTOM, {100, 100, 700, 430}},
        {"top left",
         QRect(start.x() + 300, start.y() + 200, start.width() - 300, start.height() - 200),
         WMSZ_TOPLEFT,
         {150, 170, 700, 500}},
        {"larger", QRect(start.x(), start.y(), start.width() + 50, start.height()), WMSZ_RIGHT, {100, 100, 750, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MoveWindow(window, 100, 100, 600, 400, TRUE));
        sizings.clear();
        sizes.clear();
        top->setGeometry(c.change);
        PumpFor(10);
        ASSERT_EQ(sizings.size(), 1u);
        EXPECT_EQ(sizings[0].first, c.edge);
        ExpectRect(Outer(window), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
        const RECT client = ClientFromOuter(Outer(window), false);
        EXPECT_EQ(top->geometry(),
                  QRect(client.left, client.top, client.right - client.left, client.bottom - client.top));
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back().width, c.expected.right - c.expected.left - 8);
    }
}

// The window manager learns the smallest size the procedure lets a frame drag
// make (the Qt window's minimum, WM_NORMAL_HINTS on X11), so that its drag
// stops there; never more than a size the program has set below it.
TEST_F(GeometryTest, TheWindowManagerLearnsTheMinimumSizeOfAFrameDrag) {
    HWND window = Create(false, 100, 100, 600, 400);
    ASSERT_NE(window, nullptr);
    PumpFor(10);
    const QWindow* native = WidgetOf(window)->windowHandle();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->minimumSize(), QSize(550 - 8, 330 - 4 - 23));
    ASSERT_TRUE(MoveWindow(window, 100, 100, 300, 400, TRUE));
    EXPECT_EQ(native->minimumSize(), QSize(300 - 8, 330 - 4 - 23));
    ASSERT_TRUE(MoveWindow(window, 100, 100, 700, 500, TRUE));
    EXPECT_EQ(native->minimumSize(), QSize(550 - 8, 330 - 4 - 23));
    DestroyWindow(window);
}

TEST(GeometryMetrics, EdgesOfAChangeOfSize) {
    const RECT before{100, 100, 700, 500};
    struct Case {
        RECT after;
        int edge;
    };
    const Case cases[] = {{{100, 100, 650, 500}, WMSZ_RIGHT},
                          {{150, 100, 700, 500}, WMSZ_LEFT},
                          {{100, 150, 700, 500}, WMSZ_TOP},
                          {{100, 100, 700, 450}, WMSZ_BOTTOM},
                          {{150, 150, 700, 500}, WMSZ_TOPLEFT},
                          {{100, 150, 650, 500}, WMSZ_TOPRIGHT},
                          {{150, 100, 700, 450}, WMSZ_BOTTOMLEFT},
                          {{100, 100, 650, 450}, WMSZ_BOTTOMRIGHT},
                          {{120, 130, 720, 530}, 0}};
    for (const Case& c : cases) EXPECT_EQ(SizingEdge(before, c.after), c.edge) << c.after.left << "," << c.after.top;
}

TEST(GeometryMetrics, PlacedWindowsAreKeptInsideTheDesktop) {
    const RECT desktop{0, 0, 800, 600};
    struct Case {
        POINT wanted;
        int width, height;
        POINT kept;
    };
    const Case cases[] = {
        {{100, 50}, 300, 200, {100, 50}},   // inside: stays
        {{-118, 220}, 620, 400, {0, 200}},  // past the left and bottom edges
        {{700, -20}, 300, 200, {500, 0}},   // past the right and top edges
        {{-50, -50}, 900, 700, {0, 0}},     // larger than the desktop: its top-left corner
    };
    for (const Case& c : cases) {
        const POINT kept = KeptInside(desktop, c.wanted, c.width, c.height);
        EXPECT_EQ(kept.x, c.kept.x) << c.wanted.x << "," << c.wanted.y;
        EXPECT_EQ(kept.y, c.kept.y) << c.wanted.x << "," << c.wanted.y;
    }
}

TEST(Desktop, DesktopWindowIsThePrimaryScreen) {
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &rect));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ExpectRect(rect, screen.x(), screen.y(), screen.x() + screen.width(), screen.y() + screen.height());
}

}  // namespace
