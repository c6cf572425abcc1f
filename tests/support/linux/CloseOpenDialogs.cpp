// Closing the nested loops of the Qt layer's window thread, for the deadlines
// of tests/support/Deadlines.h.
#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <cstring>

#include "platform/qt/window_table.h"
#include "tests/support/Deadlines.h"

void CloseOpenDialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            dialog->done(QDialog::Rejected);
            continue;
        }
        HWND window = HandleOf(widget);
        char className[16] = {};
        if (window != nullptr && GetClassNameA(window, className, sizeof className) > 0 &&
            std::strcmp(className, "#32770") == 0) {
            EndDialog(window, IDCANCEL);
        }
    }
}
