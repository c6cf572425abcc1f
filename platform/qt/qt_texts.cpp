// Qt's German translation for the texts of its own widgets.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/qt/qt_texts.h"

void UseGermanQtTexts() {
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
