#include "tests/support/ToolDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "platform/qt/window_internal.h"

std::vector<HWND> VisibleWindowsTitled(const char* caption) {
    std::vector<HWND> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == QString::fromLatin1(caption)) {
            if (HWND window = HandleOf(widget)) windows.push_back(window);
        }
    }
    return windows;
}

void ClickDialogButton(HWND dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(WidgetOf(GetDlgItem(dialog, id)));
    if (button != nullptr) button->click();
}

std::string DialogItemText(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::vector<std::string> StaticTexts(HWND dialog) {
    std::vector<std::string> texts;
    if (QWidget* widget = WidgetOf(dialog)) {
        for (QLabel* label : widget->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
    }
    return texts;
}
