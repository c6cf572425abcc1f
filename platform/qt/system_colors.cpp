#include "platform/qt/system_colors.h"

#include <QApplication>
#include <QPalette>

void UseSystemColors() {
    static bool done = false;
    if (done || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    done = true;
    // The platform's GrayText (4.5:1 on the dialog colour); Qt's disabled
    // grey can hardly be read.
    const QColor grayText(0x6D, 0x6D, 0x6D);
    QPalette palette = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, grayText);
    }
    QApplication::setPalette(palette);
}
