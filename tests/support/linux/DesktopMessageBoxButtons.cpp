// The buttons of the open message box: the layer's boxes are QMessageBox
// widgets among the application's top-level widgets.
#include <QApplication>
#include <QMessageBox>

#include "tests/support/Desktop.h"

int MessageBoxButtonCount() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) return static_cast<int>(box->buttons().size());
    }
    return 0;
}
