#include "ui/StartPosition.h"

POINT StartPosition(const RECT& desktop) {
    POINT start;
    start.x = static_cast<LONG>(desktop.right * 0.5 - 300.0);
    start.y = static_cast<LONG>(desktop.bottom * 0.5 - 200.0);
    return start;
}
