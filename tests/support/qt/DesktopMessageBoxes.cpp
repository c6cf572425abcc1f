// Message boxes on the Qt layer: the QMessageBox widgets the layer's
// MessageBoxA shows, answered with the button of the answer's id.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <deque>

#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"

namespace {

QMessageBox* FindBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) return box;
    }
    return nullptr;
}

SeenMessageBox SeenOf(QMessageBox* box) {
    SeenMessageBox seen;
    seen.text = box->text().toStdString();
    seen.title = box->windowTitle().toStdString();
    // Boxes are kept above their owner, not made its children.
    seen.hadOwner = box->windowHandle() != nullptr && box->windowHandle()->transientParent() != nullptr;
    return seen;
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

void Answer(QMessageBox* box, int answer) {
    if (QAbstractButton* button = box->button(ButtonFor(answer))) {
        button->click();
    } else if (!box->buttons().isEmpty()) {
        box->buttons().front()->click();
    }
}

}  // namespace

bool OpenMessageBox(SeenMessageBox* seen) {
    QMessageBox* box = FindBox();
    if (box != nullptr && seen != nullptr) *seen = SeenOf(box);
    return box != nullptr;
}

bool WaitForMessageBox(SeenMessageBox* seen, int timeoutMs) {
    if (!PumpUntil([] { return FindBox() != nullptr; }, timeoutMs)) return false;
    return OpenMessageBox(seen);
}

bool AnswerMessageBox(int answer) {
    QMessageBox* box = FindBox();
    if (box == nullptr) return false;
    Answer(box, answer);
    return true;
}

struct MessageBoxAnswerer::State {
    std::deque<int> answers;
    int last = IDOK;
    std::vector<SeenMessageBox> boxes;
    // The boxes answered, with when; one still open a deadline after its
    // answer fails the test and is closed, so the test does not hang in it.
    struct Answered {
        QPointer<QMessageBox> box;
        qint64 atMs;
    };
    std::vector<Answered> handled;
    QElapsedTimer clock;
    std::function<void(std::size_t)> beforeAnswer;
    QTimer timer;

    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            Answered* known = nullptr;
            for (Answered& done : handled) {
                if (done.box == box) known = &done;
            }
            if (known != nullptr) {
                if (clock.elapsed() - known->atMs > kWindowStepDeadlineMs) {
                    ADD_FAILURE() << "the message box \"" << box->text().toStdString()
                                  << "\" stayed open after its answer";
                    known->atMs = clock.elapsed();
                    box->done(QMessageBox::Cancel);
                }
                continue;
            }
            handled.push_back({box, clock.elapsed()});
            boxes.push_back(SeenOf(box));
            if (beforeAnswer) beforeAnswer(boxes.size() - 1);
            int answer = last;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            Answer(box, answer);
        }
    }
};

MessageBoxAnswerer::MessageBoxAnswerer(std::vector<int> answers) : state(new State) {
    state->answers.assign(answers.begin(), answers.end());
    if (!answers.empty()) state->last = answers.back();
    state->clock.start();
    QObject::connect(&state->timer, &QTimer::timeout, [s = state] { s->Poll(); });
    state->timer.start(10);
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    state->timer.stop();
    delete state;
}

const std::vector<SeenMessageBox>& MessageBoxAnswerer::seen() const { return state->boxes; }

void MessageBoxAnswerer::BeforeAnswer(std::function<void(std::size_t)> hook) { state->beforeAnswer = std::move(hook); }
