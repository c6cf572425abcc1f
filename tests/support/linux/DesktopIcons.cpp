// The window's icon on the Qt layer: the QIcon the layer gives the window.
#include <QIcon>
#include <QWidget>

#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"

std::vector<int> WindowIconSizes(HWND window) {
    std::vector<int> sizes;
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return sizes;
    for (const QSize& size : widget->window()->windowIcon().availableSizes()) {
        if (size.width() == size.height()) sizes.push_back(size.width());
    }
    return sizes;
}
