// The open-file dialog on the Qt layer: the QFileDialog that the layer's
// GetOpenFileNameA shows, worked through tests/support/FileDialogs.h.
#include <QFileDialog>

#include "tests/support/Desktop.h"
#include "tests/support/linux/FileDialogs.h"

bool FileDialogOpen() { return VisibleFileDialog() != nullptr; }

bool TypeIntoFileDialogAndOpen(const std::string& path) {
    QFileDialog* dialog = VisibleFileDialog();
    if (dialog == nullptr) return false;
    TypeAndOpen(dialog, QString::fromStdString(path));
    return true;
}

bool CancelFileDialog() {
    QFileDialog* dialog = VisibleFileDialog();
    if (dialog == nullptr) return false;
    Press(dialog, QDialogButtonBox::Cancel);
    return true;
}
