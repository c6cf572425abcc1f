#include "ui/MinimumSize.h"

namespace {

void KeepLeft(RECT& r) {
    if (r.left > r.right - minimumOuterWidth) r.left = r.right - minimumOuterWidth;
}

void KeepRight(RECT& r) {
    if (r.right < r.left + minimumOuterWidth) r.right = r.left + minimumOuterWidth;
}

void KeepTop(RECT& r) {
    if (r.top > r.bottom - minimumOuterHeight) r.top = r.bottom - minimumOuterHeight;
}

void KeepBottom(RECT& r) {
    if (r.bottom < r.top + minimumOuterHeight) r.bottom = r.top + minimumOuterHeight;
}

}  // namespace

void KeepMinimumSize(WPARAM edge, RECT& proposed) {
    switch (edge) {
    case WMSZ_LEFT: KeepLeft(proposed); break;
    case WMSZ_RIGHT: KeepRight(proposed); break;
    case WMSZ_TOP: KeepTop(proposed); break;
    case WMSZ_TOPLEFT: KeepLeft(proposed); KeepTop(proposed); break;
    case WMSZ_TOPRIGHT: KeepRight(proposed); KeepTop(proposed); break;
    case WMSZ_BOTTOM: KeepBottom(proposed); break;
    case WMSZ_BOTTOMLEFT: KeepBottom(proposed); KeepLeft(proposed); break;
    case WMSZ_BOTTOMRIGHT: KeepBottom(proposed); KeepRight(proposed); break;
    default: break;
    }
}
