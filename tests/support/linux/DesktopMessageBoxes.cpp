// Message boxes on the Qt layer: the QMessageBox widgets the layer's
// MessageBoxA shows, answered with the button of the answer's id.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include "tests/support/MessageBoxWindows.h"

namespace {

QMessageBox* BoxOf(const ShownBox& shown) {
    return const_cast<QMessageBox*>(static_cast<const QMessageBox*>(shown.box));
}

// The box's number, given the first time the box is seen.
std::uint64_t IdOf(QMessageBox* box) {
    static std::uint64_t last = 0;
    constexpr const char kProperty[] = "kestruneTestBoxId";
    const QVariant id = box->property(kProperty);
    if (id.isValid()) return id.toULongLong();
    box->setProperty(kProperty, QVariant::fromValue<qulonglong>(++last));
    return last;
}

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
        if (box != nullptr && box->isVisible()) boxes.push_back({box, IdOf(box)});
    }
    return boxes;
}

SeenMessageBox SeenOfBox(const ShownBox& shown) {
    QMessageBox* box = BoxOf(shown);
    SeenMessageBox seen;
    seen.text = box->text().toStdString();
    seen.title = box->windowTitle().toStdString();
    // Boxes are kept above their owner, not made its children.
    seen.hadOwner = box->windowHandle() != nullptr && box->windowHandle()->transientParent() != nullptr;
    return seen;
}

void AnswerBox(const ShownBox& shown, int answer) {
    QMessageBox* box = BoxOf(shown);
    if (QAbstractButton* button = box->button(ButtonFor(answer))) {
        button->click();
    } else if (!box->buttons().isEmpty()) {
        box->buttons().front()->click();
    }
}

void CloseBoxThatStayed(const ShownBox& shown) { BoxOf(shown)->done(QMessageBox::Cancel); }

std::function<void()> RepeatOnWindowThread(std::function<void()> step) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, std::move(step));
    timer->start(10);
    return [timer] { delete timer; };
}
