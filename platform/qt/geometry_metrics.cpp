#include "platform/qt/geometry_metrics.h"

#include <algorithm>

RECT ClientFromOuter(const RECT& outer, bool hasMenu) {
    return {outer.left + kFrameWidth, outer.top + TopNonClientHeight(hasMenu), outer.right - kFrameWidth,
            outer.bottom - kFrameWidth};
}

RECT OuterFromClient(const RECT& client, bool hasMenu) {
    return {client.left - kFrameWidth, client.top - TopNonClientHeight(hasMenu), client.right + kFrameWidth,
            client.bottom + kFrameWidth};
}

int SizingEdge(const RECT& before, const RECT& after) {
    const bool widthChanged = (after.right - after.left) != (before.right - before.left);
    const bool heightChanged = (after.bottom - after.top) != (before.bottom - before.top);
    if (!widthChanged && !heightChanged) return 0;
    // The edge that moved is the one dragged; when both moved the window was
    // also moved, and the far edge is taken as the dragged one.
    const bool left = widthChanged && after.left != before.left && after.right == before.right;
    const bool right = widthChanged && !left;
    const bool top = heightChanged && after.top != before.top && after.bottom == before.bottom;
    const bool bottom = heightChanged && !top;
    if (top) return left ? WMSZ_TOPLEFT : right ? WMSZ_TOPRIGHT : WMSZ_TOP;
    if (bottom) return left ? WMSZ_BOTTOMLEFT : right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
    return left ? WMSZ_LEFT : WMSZ_RIGHT;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

POINT KeptInside(const RECT& area, POINT origin, int width, int height) {
    const auto keep = [](LONG wanted, LONG low, LONG high, int size) {
        return std::max(low, std::min(wanted, static_cast<LONG>(high - size)));
    };
    return {keep(origin.x, area.left, area.right, width), keep(origin.y, area.top, area.bottom, height)};
}
