#include "tests/support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QWindow>

#include "tests/support/Deadlines.h"

MessageBoxAnswerer::MessageBoxAnswerer(std::vector<QMessageBox::StandardButton> answerList)
    : answers(answerList.begin(), answerList.end()), last(answerList.empty() ? QMessageBox::Ok : answerList.back()) {
    clock.start();
    QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
    timer.start(10);
}

MessageBoxAnswerer::~MessageBoxAnswerer() { timer.stop(); }

void MessageBoxAnswerer::Poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible()) continue;
        Answered* known = nullptr;
        for (auto& done : handled) {
            if (done.box == box) known = &done;
        }
        if (known != nullptr) {
            if (clock.elapsed() - known->atMs > kWindowStepDeadlineMs) {
                ADD_FAILURE() << "the message box \"" << box->text().toStdString() << "\" stayed open after its answer";
                known->atMs = clock.elapsed();
                box->done(QMessageBox::Cancel);
            }
            continue;
        }
        handled.push_back({box, clock.elapsed()});

        SeenMessageBox seenBox;
        seenBox.text = box->text().toStdString();
        seenBox.title = box->windowTitle().toStdString();
        // Boxes are kept above their owner, not made its children.
        seenBox.hadOwner = box->windowHandle() && box->windowHandle()->transientParent();
        boxes.push_back(seenBox);
        if (beforeAnswer) beforeAnswer(boxes.size() - 1);

        QMessageBox::StandardButton answer = last;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (QAbstractButton* button = box->button(answer)) {
            button->click();
        } else if (!box->buttons().isEmpty()) {
            box->buttons().front()->click();
        }
    }
}
