// Message boxes on the Qt layer: the QMessageBox widgets the layer's
// MessageBoxA shows, answered with the button of the answer's id.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "tests/support/MessageBoxWindows.h"

namespace {

QMessageBox* BoxOf(ShownBox box) { return const_cast<QMessageBox*>(static_cast<const QMessageBox*>(box)); }

// The box's button for the answer IDOK, IDYES, ...
QMessageBox::StandardButton ButtonFor(int answer) {
    switch (answer) {
        case IDOK: return QMessageBox::Ok;
        case IDCANCEL: return QMessageBox::Cancel;
        case IDABORT: return QMessageBox::Abort;
        case IDRETRY: return QMessageBox::Retry;
        case IDIGNORE: return QMessageBox::Ignore;
        case IDYES: return QMessageBox::Yes;
        case IDNO: return QMessageBox::No;
        default: return QMessageBox::NoButton;
    }
}

}  // namespace

std::vector<ShownBox> ShownMessageBoxes() {
    std::vector<ShownBox> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) boxes.push_back(box);
    }
    return boxes;
}

SeenMessageBox SeenOfBox(ShownBox shown) {
    QMessageBox* box = BoxOf(shown);
    SeenMessageBox seen;
    seen.text = box->text().toStdString();
    seen.title = box->windowTitle().toStdString();
    // Boxes are kept above their owner, not made its children.
    seen.hadOwner = box->windowHandle() != nullptr && box->windowHandle()->transientParent() != nullptr;
    return seen;
}

void AnswerBox(ShownBox shown, int answer) {
    QMessageBox* box = BoxOf(shown);
    if (QAbstractButton* button = box->button(ButtonFor(answer))) {
        button->click();
    } else if (!box->buttons().isEmpty()) {
        box->buttons().front()->click();
    }
}

void CloseBoxThatStayed(ShownBox box) { BoxOf(box)->done(QMessageBox::Cancel); }

std::function<void()> RepeatOnWindowThread(std::function<void()> step) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, std::move(step));
    timer->start(10);
    return [timer] { delete timer; };
}
