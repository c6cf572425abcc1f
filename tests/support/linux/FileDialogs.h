// Working the open-file dialog in tests as a user does: the name typed into
// its field, then "Öffnen" or "Abbrechen".
#pragma once

#include <QDialogButtonBox>
#include <QString>

class QFileDialog;

// The visible open-file dialog, or null.
QFileDialog* VisibleFileDialog();
// Presses one of the dialog's buttons.
void Press(QFileDialog* dialog, QDialogButtonBox::StandardButton which);
// Types into the file name field and presses "Öffnen". Sets the field
// itself: QFileDialog::selectFile leaves it alone while it has the focus,
// and the dialog then refuses to accept.
void TypeAndOpen(QFileDialog* dialog, const QString& typed);
