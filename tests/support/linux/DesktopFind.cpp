// Finding windows and reading dialogs on the Qt layer: the application's
// top-level widgets, and the labels the layer makes of static controls.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"

std::vector<HWND> VisibleWindowsTitled(const char* caption) {
    std::vector<HWND> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        // The caption as the layer gives it, in the program's own encoding.
        if (HWND window = HandleOf(widget); window != nullptr && WindowText(window) == caption) {
            windows.push_back(window);
        }
    }
    return windows;
}

std::vector<std::string> StaticTexts(HWND dialog) {
    std::vector<std::string> texts;
    if (QWidget* widget = WidgetOf(dialog)) {
        for (QLabel* label : widget->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
    }
    return texts;
}

RECT PlacementInParent(HWND window) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return {};
    // The layer's child windows are their widgets, placed in the parent's.
    const QRect placed = widget->geometry();
    return {placed.x(), placed.y(), placed.x() + placed.width(), placed.y() + placed.height()};
}

std::vector<HWND> VisibleTopLevelWindows() {
    std::vector<HWND> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (HWND window = HandleOf(widget)) windows.push_back(window);
    }
    return windows;
}
