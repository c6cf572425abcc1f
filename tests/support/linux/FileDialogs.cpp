/*
 * Finds the shown QFileDialog and works it through its child widgets, looked up by the object
 * names Qt gives them, so it depends on Qt's widget-based dialog. TypeAndOpen fills the name field
 * and leaves the accepting to Press.
 */
#include "tests/support/linux/FileDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

QFileDialog* VisibleFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

void Press(QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // A failed ASSERT leaves only this function; the caller carries on with the failure recorded.
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(which), nullptr);
    buttons->button(which)->click();
}

void TypeAndOpen(QFileDialog* dialog, const QString& typed) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setText(typed);
    Press(dialog, QDialogButtonBox::Open);
}
