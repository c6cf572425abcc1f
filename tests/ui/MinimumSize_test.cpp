#include "ui/MinimumSize.h"

#include <gtest/gtest.h>

#include "tests/support/RectCompare.h"

namespace {

struct SizingCase {
    WPARAM edge;
    RECT proposed;
    RECT expected;
};

// A rectangle too small both ways (100 x 50 at 200, 100): each edge moves only
// the edge that is dragged, corners both of theirs.
const RECT small = {200, 100, 300, 150};

const SizingCase sizingCases[] = {
    {WMSZ_LEFT, small, {-250, 100, 300, 150}},
    {WMSZ_RIGHT, small, {200, 100, 750, 150}},
    {WMSZ_TOP, small, {200, -180, 300, 150}},
    {WMSZ_TOPLEFT, small, {-250, -180, 300, 150}},
    {WMSZ_TOPRIGHT, small, {200, -180, 750, 150}},
    {WMSZ_BOTTOM, small, {200, 100, 300, 430}},
    {WMSZ_BOTTOMLEFT, small, {-250, 100, 300, 430}},
    {WMSZ_BOTTOMRIGHT, small, {200, 100, 750, 430}},
    // Unknown edges change nothing.
    {0, small, small},
    {9, small, small},
    // Large enough: nothing moves, whichever edge.
    {WMSZ_TOPLEFT, {0, 0, 550, 330}, {0, 0, 550, 330}},
    {WMSZ_BOTTOMRIGHT, {10, 20, 800, 600}, {10, 20, 800, 600}},
    // Too narrow but high enough: a corner corrects only the width.
    {WMSZ_BOTTOMLEFT, {0, 0, 549, 400}, {-1, 0, 549, 400}},
    // Signed comparisons: an inverted rectangle is corrected too.
    {WMSZ_RIGHT, {100, 0, 50, 400}, {100, 0, 650, 400}},
};

TEST(MinimumSize, MovesOnlyTheDraggedEdges) {
    for (const SizingCase& c : sizingCases) {
        RECT r = c.proposed;
        KeepMinimumSize(c.edge, r);
        EXPECT_EQ(r, c.expected) << "edge " << c.edge << " from " << c.proposed;
    }
}

}  // namespace
