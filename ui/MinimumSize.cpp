#include "ui/MinimumSize.h"

namespace {

void KeepLeft(RECT& r) {
    if (r.left > r.right - kMinimumOuterWidth) r.left = r.right - kMinimumOuterWidth;
}

void KeepRight(RECT& r) {
    if (r.right < r.left + kMinimumOuterWidth) r.right = r.left + kMinimumOuterWidth;
}

void KeepTop(RECT& r) {
    if (r.top > r.bottom - kMinimumOuterHeight) r.top = r.bottom - kMinimumOuterHeight;
}

void KeepBottom(RECT& r) {
    if (r.bottom < r.top + kMinimumOuterHeight) r.bottom = r.top + kMinimumOuterHeight;
}

}  // namespace

void KeepMinimumSize(WPARAM edge, RECT& proposed) {
    switch (edge) {
        case WMSZ_LEFT: KeepLeft(proposed); break;
        case WMSZ_RIGHT: KeepRight(proposed); break;
        case WMSZ_TOP: KeepTop(proposed); break;
        case WMSZ_TOPLEFT:
            KeepLeft(proposed);
            KeepTop(proposed);
            break;
        case WMSZ_TOPRIGHT:
            KeepRight(proposed);
            KeepTop(proposed);
            break;
        case WMSZ_BOTTOM: KeepBottom(proposed); break;
        case WMSZ_BOTTOMLEFT:
            KeepBottom(proposed);
            KeepLeft(proposed);
            break;
        case WMSZ_BOTTOMRIGHT:
            KeepBottom(proposed);
            KeepRight(proposed);
            break;
        default: break;
    }
}
