#include "tests/support/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>

QMessageBox* FindOpenMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) return box;
    }
    return nullptr;
}

QMessageBox* WaitForQtMessageBox(int timeoutMs) {
    QMessageBox* box = nullptr;
    PumpUntil([&box] { return (box = FindOpenMessageBox()) != nullptr; }, timeoutMs);
    return box;
}

void ClickFirstButton(QMessageBox* box) {
    const QList<QAbstractButton*> buttons = box->buttons();
    if (!buttons.isEmpty()) buttons.front()->click();
}
