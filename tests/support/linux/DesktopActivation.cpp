// Activation on the Qt layer: the application's active window, which takes
// the keyboard focus to its own focus widget.
#include <QApplication>
#include <QWidget>

#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"

bool ActivateWindow(HWND window) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return false;
    widget = widget->window();
    widget->activateWindow();
    QApplication::setActiveWindow(widget);
    return PumpUntil([widget] { return QApplication::activeWindow() == widget; }, 5000);
}
