#include "platform/qt/layer_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString BoxButtonText(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok: return QStringLiteral("OK");
        case QMessageBox::Cancel: return QStringLiteral("Abbrechen");
        case QMessageBox::Abort: return QStringLiteral("&Abbrechen");
        case QMessageBox::Retry: return QStringLiteral("&Wiederholen");
        case QMessageBox::Ignore: return QStringLiteral("&Ignorieren");
        case QMessageBox::Yes: return QStringLiteral("&Ja");
        case QMessageBox::No: return QStringLiteral("&Nein");
        default: return {};
    }
}

QString DefaultBoxCaption() { return QStringLiteral("Fehler"); }

QString OpenDialogTitle() { return QStringLiteral("Öffnen"); }

QString PathNotFoundText(const QString& folder) {
    return QStringLiteral("%1\nDer Pfad existiert nicht.\nÜberprüfen Sie, ob der richtige Pfad angegeben wurde.")
        .arg(folder);
}

void UseQtTextsInTheUsersLanguage() {
    static bool installed = false;
    if (installed || QCoreApplication::instance() == nullptr) return;
    installed = true;
    // Owned by the application object, which removes it when it goes.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

// From the application object's start, before the first window: the edit
// fields' context menus are Qt's too.
Q_COREAPP_STARTUP_FUNCTION(UseQtTextsInTheUsersLanguage)
