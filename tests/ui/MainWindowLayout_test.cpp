// The layout as the real controls show it, read back from the window system.
#include <gtest/gtest.h>

#include "tests/support/Desktop.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/RectCompare.h"
#include "ui/LayoutTable.h"

namespace {

using MainWindowLayoutTest = ProgramWindowTest;

RECT Rect(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

void ResizeTo(int width, int height) {
    RECT outer = {};
    GetWindowRect(app.mainWindow, &outer);
    MoveWindow(app.mainWindow, outer.left, outer.top, width, height, TRUE);
    PumpFor(20);
}

// Every control where the table puts it for the window's current size, and
// every child of the main window inside its client area (nothing clipped).
void ExpectLaidOutForCurrentSize() {
    RECT outer = {};
    GetWindowRect(app.mainWindow, &outer);
    RECT client = {};
    GetClientRect(app.mainWindow, &client);
    for (const ControlPlacement& p : LayoutFor(outer.right - outer.left, outer.bottom - outer.top)) {
        const RECT placed = ProgramWindowTest::PlacementOf(app.*p.control);
        EXPECT_EQ(placed, Rect(p.x, p.y, p.width, p.height)) << "at " << p.x << ", " << p.y;
        if (!p.inStatusGroup) {
            EXPECT_GE(placed.left, 0);
            EXPECT_GE(placed.top, 0);
            EXPECT_LE(placed.right, client.right) << "control at " << p.x << ", " << p.y;
            EXPECT_LE(placed.bottom, client.bottom) << "control at " << p.x << ", " << p.y;
        }
    }
}

struct SizeCase {
    int width;
    int height;
    RECT logView;
    RECT hostEdit;
    RECT statusGroup;
    RECT closeButton;
};

const SizeCase sizeCases[] = {
    {600, 400, Rect(2, 134, 588, 146), Rect(125, 2, 352, 21), Rect(2, 282, 468, 70), Rect(472, 290, 118, 20)},
    {550, 330, Rect(2, 134, 538, 76), Rect(125, 2, 302, 21), Rect(2, 212, 418, 70), Rect(422, 220, 118, 20)},
};

TEST_F(MainWindowLayoutTest, ControlsSitWhereTheTableSaysAtStartAndMinimumSize) {
    for (const SizeCase& c : sizeCases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ResizeTo(c.width, c.height);
        EXPECT_EQ(PlacementOf(app.logView), c.logView);
        EXPECT_EQ(PlacementOf(app.hostEdit), c.hostEdit);
        EXPECT_EQ(PlacementOf(app.statusGroup), c.statusGroup);
        EXPECT_EQ(PlacementOf(app.closeButton), c.closeButton);
        ExpectLaidOutForCurrentSize();
    }
}

TEST_F(MainWindowLayoutTest, LabelsArePlacedInTheGroupBox) {
    EXPECT_EQ(PlacementOf(app.serverNameLabel), Rect(10, 15, 300, 15));
    EXPECT_EQ(PlacementOf(app.sentLabel), Rect(250, 45, 180, 15));
    RECT group = {};
    RECT label = {};
    GetWindowRect(app.statusGroup, &group);
    GetWindowRect(app.receivedLabel, &label);
    EXPECT_EQ(label.left - group.left, 10);
    EXPECT_EQ(label.top - group.top, 45);
}

TEST_F(MainWindowLayoutTest, RestoringAfterMinimisingLaysOutAgain) {
    ShowWindow(app.mainWindow, SW_MINIMIZE);
    PumpFor(50);
    ShowWindow(app.mainWindow, SW_RESTORE);
    PumpFor(50);
    ExpectLaidOutForCurrentSize();
    EXPECT_EQ(PlacementOf(app.logView), Rect(2, 134, 588, 146));
}

TEST_F(MainWindowLayoutTest, SizingFromTheFrameIsHeldAtTheMinimum) {
    RECT proposed = {100, 100, 300, 200};
    SendMessageA(app.mainWindow, WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed, (RECT{-250, -130, 300, 200}));
}

}  // namespace
