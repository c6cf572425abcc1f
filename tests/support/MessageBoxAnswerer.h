// Answers message boxes as they appear: a timer on the window thread looks
// for a visible QMessageBox among the top-level widgets and clicks the next
// answer (a box that an answer does not close fails the test after
// kWindowStepDeadlineMs and is closed). Works for the window thread's own modal boxes (their nested loop
// runs the timer) and for the worker's boxes while the test pumps.
#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct SeenMessageBox {
    std::string text;
    std::string title;
    bool hadOwner = false;
};

class MessageBoxAnswerer : public QObject {
public:
    // Each box met gets the next answer; once they are used up, the last one.
    explicit MessageBoxAnswerer(std::vector<QMessageBox::StandardButton> answers);
    ~MessageBoxAnswerer() override;

    const std::vector<SeenMessageBox>& seen() const { return boxes; }
    // Runs on the window thread when a box is found, before it is answered;
    // gets the number of the box (0 for the first).
    void BeforeAnswer(std::function<void(std::size_t)> hook) { beforeAnswer = std::move(hook); }

private:
    void Poll();

    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton last;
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
};
