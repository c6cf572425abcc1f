// Finding and answering message boxes, the same on both systems: what a box
// is and how its button is pressed is each system's (MessageBoxWindows.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>

#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessageBoxWindows.h"

bool OpenMessageBox(SeenMessageBox* seen) {
    const std::vector<ShownBox> boxes = ShownMessageBoxes();
    if (!boxes.empty() && seen != nullptr) *seen = SeenOfBox(boxes.front());
    return !boxes.empty();
}

bool WaitForMessageBox(SeenMessageBox* seen, int timeoutMs) {
    if (!PumpUntil([] { return !ShownMessageBoxes().empty(); }, timeoutMs)) return false;
    return OpenMessageBox(seen);
}

bool AnswerMessageBox(int answer) {
    const std::vector<ShownBox> boxes = ShownMessageBoxes();
    if (boxes.empty()) return false;
    AnswerBox(boxes.front(), answer);
    return true;
}

struct MessageBoxAnswerer::State {
    std::deque<int> answers;
    int last = IDOK;
    std::vector<SeenMessageBox> boxes;
    // The boxes answered, with when; one still open a deadline after its
    // answer fails the test and is closed, so the test does not hang in it.
    struct Answered {
        std::uint64_t id;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Answered> handled;
    std::function<void(std::size_t)> beforeAnswer;
    std::function<void()> stop;
    bool polling = false;

    void Poll() {
        if (polling) return;  // a hook that pumps does not answer from inside itself
        polling = true;
        const auto now = std::chrono::steady_clock::now();
        const std::vector<ShownBox> shown = ShownMessageBoxes();
        std::erase_if(handled, [&](const Answered& done) {
            return std::none_of(shown.begin(), shown.end(), [&](const ShownBox& box) { return box.id == done.id; });
        });
        for (const ShownBox& box : shown) {
            auto known =
                std::find_if(handled.begin(), handled.end(), [&](const Answered& done) { return done.id == box.id; });
            if (known != handled.end()) {
                if (now - known->at > std::chrono::milliseconds(kWindowStepDeadlineMs)) {
                    ADD_FAILURE() << "the message box \"" << SeenOfBox(box).text << "\" stayed open after its answer";
                    known->at = now;
                    CloseBoxThatStayed(box);
                }
                continue;
            }
            handled.push_back({box.id, now});
            boxes.push_back(SeenOfBox(box));
            if (beforeAnswer) beforeAnswer(boxes.size() - 1);
            int answer = last;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            AnswerBox(box, answer);
        }
        polling = false;
    }
};

MessageBoxAnswerer::MessageBoxAnswerer(std::vector<int> answers) : state(new State) {
    state->answers.assign(answers.begin(), answers.end());
    if (!answers.empty()) state->last = answers.back();
    state->stop = RepeatOnWindowThread([s = state] { s->Poll(); });
    if (!state->stop) ADD_FAILURE() << "no timer for the message box answerer";
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    if (state->stop) state->stop();
    delete state;
}

const std::vector<SeenMessageBox>& MessageBoxAnswerer::seen() const { return state->boxes; }

void MessageBoxAnswerer::BeforeAnswer(std::function<void(std::size_t)> hook) { state->beforeAnswer = std::move(hook); }
