// The "Info" box: what closes it and what does not.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "res/resource.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/Pump.h"

namespace {

using InfoDialog = ProgramWindowTest;

QWidget* VisibleInfoBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == "Info") return widget;
    }
    return nullptr;
}

void PressKey(QWidget* box, int key) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != box) target = box;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void ClickOk(QWidget* box) {
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (button->text() == "OK") button->click();
    }
}

struct Outcome {
    bool shown = false;
    bool mainDisabled = false;
    QStringList lines;
    bool openAfterAction = false;
};

// Opens the box modally from the main window; once it shows, runs action on
// it and notes whether it is still open a moment later; a box left open is
// then closed with OK so the call returns.
Outcome RunInfoBox(const std::function<void(QWidget*)>& action) {
    Outcome outcome;
    auto* poll = new QTimer;
    int stage = 0;
    int ticks = 0;
    QObject::connect(poll, &QTimer::timeout, [&] {
        QWidget* box = VisibleInfoBox();
        ++ticks;
        if (stage == 0 && box) {
            outcome.shown = true;
            outcome.mainDisabled = !IsWindowEnabled(app.mainWindow);
            for (QLabel* label : box->findChildren<QLabel*>()) outcome.lines << label->text();
            action(box);
            stage = 1;
            ticks = 0;
        } else if (stage == 1 && ticks > 20) {
            outcome.openAfterAction = box != nullptr;
            if (box) ClickOk(box);
            stage = 2;
        } else if (ticks > 500 && box) {
            ClickOk(box);
        }
    });
    poll->start(10);
    const INT_PTR result =
        DialogBoxParamA(app.instance, MAKEINTRESOURCEA(IDD_INFO), app.mainWindow, InfoDlgProc, 0);
    poll->stop();
    delete poll;
    EXPECT_EQ(result, 0);
    return outcome;
}

struct CloseCase {
    const char* name;
    std::function<void(QWidget*)> action;
    bool closes;
};

const CloseCase closeCases[] = {
    {"OK", ClickOk, true},
    {"Return", [](QWidget* box) { PressKey(box, Qt::Key_Return); }, true},
    {"close box", [](QWidget* box) { box->close(); }, true},
    {"Escape", [](QWidget* box) { PressKey(box, Qt::Key_Escape); }, false},
};

TEST_F(InfoDialog, ClosesOnOkReturnAndTheCloseBoxButNotOnEscape) {
    for (const CloseCase& c : closeCases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunInfoBox(c.action);
        ASSERT_TRUE(outcome.shown);
        EXPECT_TRUE(outcome.mainDisabled);
        EXPECT_EQ(outcome.openAfterAction, !c.closes);
        EXPECT_TRUE(outcome.lines.contains("Kestrune Version 2, TCP"));
        EXPECT_EQ(outcome.lines.size(), 2);
        EXPECT_TRUE(IsWindowEnabled(app.mainWindow));
        EXPECT_EQ(VisibleInfoBox(), nullptr);
    }
}

}  // namespace
