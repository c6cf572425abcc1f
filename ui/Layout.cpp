#include "ui/Layout.h"

#include "app/AppContext.h"
#include "ui/LayoutTable.h"

void LayOutMainWindow(AppContext& context) {
    RECT outer = {};
    if (!GetWindowRect(context.mainWindow, &outer)) return;
    // Insert-after 0 and no flags: each control also goes to the top of its
    // siblings, so the table's order is also the stacking order.
    for (const ControlPlacement& placement : LayoutFor(outer.right - outer.left, outer.bottom - outer.top)) {
        SetWindowPos(context.*placement.control, nullptr, placement.x, placement.y, placement.width, placement.height,
                     0);
    }
    UpdateWindow(context.mainWindow);
}
