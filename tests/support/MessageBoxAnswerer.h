// Answers message boxes as they appear: a timer on the window thread looks
// for a visible QMessageBox among the top-level widgets and clicks the next
// answer. Works for the window thread's own modal boxes (their nested loop
// runs the timer) and for the worker's boxes while the test pumps.
#pragma once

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
    std::vector<QPointer<QMessageBox>> handled;
    std::function<void(std::size_t)> beforeAnswer;
    QTimer timer;
};
