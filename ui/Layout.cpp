#include "ui/Layout.h"

#include "app/AppContext.h"
#include "ui/LayoutTable.h"

void LayOutMainWindow() {
    RECT outer = {};
    if (!GetWindowRect(app.mainWindow, &outer)) return;
    // Insert-after 0 and no flags: each control also goes to the top of its
    // siblings, so the table's order is also the stacking order.
    for (const ControlPlacement& placement : LayoutFor(outer.right - outer.left, outer.bottom - outer.top)) {
        SetWindowPos(app.*placement.control, nullptr, placement.x, placement.y, placement.width, placement.height,
                     0);
    }
    UpdateWindow(app.mainWindow);
}
