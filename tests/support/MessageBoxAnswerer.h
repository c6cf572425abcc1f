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

private:
    void Poll();

    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton last;
    std::vector<SeenMessageBox> boxes;
    std::vector<QPointer<QMessageBox>> handled;
    QTimer timer;
};
