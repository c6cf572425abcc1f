// Where the open-file dialog shows: the layer's GetOpenFileNameA is Qt's
// widget-based QFileDialog, a top-level widget of its own.
#include <QApplication>
#include <QFileDialog>

#include "tests/support/Desktop.h"

bool FileDialogFrame(RECT* frame) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        const QRect shown = dialog->frameGeometry();
        *frame = {shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()};
        return true;
    }
    return false;
}
