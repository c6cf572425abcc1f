// The texts the layer shows of its own, as the platform shows them in the
// user's language (German here): the buttons of message boxes, the caption
// and title used when the program gives none, the open-file dialog's path
// error, and Qt's texts in its own dialogs. All of them are defined in
// layer_texts.cpp, so another language changes that file alone.
#pragma once

#include <QMessageBox>
#include <QString>

// A message box button's text, with '&' before its mnemonic.
QString BoxButtonText(QMessageBox::StandardButton button);
// The caption of a message box whose caller gives none.
QString DefaultBoxCaption();
// The open-file dialog's title when the caller gives none.
QString OpenDialogTitle();
// The open-file dialog's answer to a path whose folder does not exist.
QString PathNotFoundText(const QString& folder);
// Installs Qt's translation for the texts of its own widgets (file dialog,
// message box, the edit fields' context menu); run as Qt's application
// object starts, before the first window.
void UseQtTextsInTheUsersLanguage();
