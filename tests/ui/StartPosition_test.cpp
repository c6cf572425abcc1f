#include "ui/StartPosition.h"

#include <gtest/gtest.h>

namespace {

struct StartCase {
    RECT desktop;
    LONG x;
    LONG y;
};

// Half of right and bottom minus half the 600 x 400 window, truncated toward
// zero: -0.5 becomes 0, not -1; a desktop far smaller still goes negative.
const StartCase startCases[] = {
    {{0, 0, 1365, 767}, 382, 183},
    {{0, 0, 599, 399}, 0, 0},
    {{0, 0, 1920, 1080}, 660, 340},
    {{0, 0, 300, 201}, -150, -99},
};

TEST(StartPosition, CentresTheFullSizeWindowTruncatingTowardZero) {
    for (const StartCase& c : startCases) {
        const POINT start = StartPosition(c.desktop);
        EXPECT_EQ(start.x, c.x) << "desktop right " << c.desktop.right;
        EXPECT_EQ(start.y, c.y) << "desktop bottom " << c.desktop.bottom;
    }
}

}  // namespace
