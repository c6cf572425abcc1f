// Message boxes on Windows: the system's MessageBoxA dialog (class
// "#32770"), its text in the static control 0xFFFF and its buttons by their
// IDOK, IDYES, ... ids. The program's own dialogs have their dialog
// procedure in the program; a message box's is the system's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>

#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"
#include "tests/support/win32/SystemDialogs.h"

namespace {

SeenMessageBox SeenOf(HWND box) {
    SeenMessageBox seen;
    seen.text = DialogItemText(box, kMessageBoxTextId);
    seen.title = WindowText(box);
    seen.hadOwner = GetWindow(box, GW_OWNER) != nullptr;
    return seen;
}

bool IsShownButton(HWND control) {
    char className[16] = {};
    return control != nullptr && IsWindowVisible(control) && GetClassNameA(control, className, sizeof className) > 0 &&
           lstrcmpiA(className, "Button") == 0;
}

BOOL CALLBACK Leftmost(HWND control, LPARAM data) {
    auto* best = reinterpret_cast<std::pair<HWND, LONG>*>(data);
    RECT place{};
    if (IsShownButton(control) && GetWindowRect(control, &place) && (best->first == nullptr || place.left < best->second)) {
        *best = {control, place.left};
    }
    return TRUE;
}

// The box's button for the answer, or the first one, left to right.
HWND ButtonFor(HWND box, int answer) {
    HWND button = GetDlgItem(box, answer);
    if (IsShownButton(button)) return button;
    std::pair<HWND, LONG> first{nullptr, 0};
    EnumChildWindows(box, Leftmost, reinterpret_cast<LPARAM>(&first));
    return first.first;
}

// A box of this thread is clicked at once, from inside its loop; one of
// another thread gets the click in its own loop.
void Answer(HWND box, int answer) {
    HWND button = ButtonFor(box, answer);
    if (button == nullptr) return;
    if (GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) {
        SendMessageA(button, BM_CLICK, 0, 0);
    } else {
        PostMessageA(button, BM_CLICK, 0, 0);
    }
}

}  // namespace

bool OpenMessageBox(SeenMessageBox* seen) {
    const std::vector<HWND> boxes = OpenMessageBoxWindows();
    if (!boxes.empty() && seen != nullptr) *seen = SeenOf(boxes.front());
    return !boxes.empty();
}

bool WaitForMessageBox(SeenMessageBox* seen, int timeoutMs) {
    if (!PumpUntil([] { return !OpenMessageBoxWindows().empty(); }, timeoutMs)) return false;
    return OpenMessageBox(seen);
}

bool AnswerMessageBox(int answer) {
    const std::vector<HWND> boxes = OpenMessageBoxWindows();
    if (boxes.empty()) return false;
    Answer(boxes.front(), answer);
    return true;
}

struct MessageBoxAnswerer::State {
    std::deque<int> answers;
    int last = IDOK;
    std::vector<SeenMessageBox> boxes;
    // The boxes answered, with when; one still open a deadline after its
    // answer fails the test and is closed, so the test does not hang in it.
    struct Answered {
        HWND box;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Answered> handled;
    std::function<void(std::size_t)> beforeAnswer;
    UINT_PTR timer = 0;
    bool polling = false;

    void Poll() {
        if (polling) return;  // a hook that pumps does not answer from inside itself
        polling = true;
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(handled, [](const Answered& done) { return !IsWindow(done.box); });
        for (HWND box : OpenMessageBoxWindows()) {
            Answered* known = nullptr;
            for (Answered& done : handled) {
                if (done.box == box) known = &done;
            }
            if (known != nullptr) {
                if (now - known->at > std::chrono::milliseconds(kWindowStepDeadlineMs)) {
                    ADD_FAILURE() << "the message box \"" << DialogItemText(box, kMessageBoxTextId)
                                  << "\" stayed open after its answer";
                    known->at = now;
                    if (GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) {
                        EndDialog(box, IDCANCEL);
                    } else {
                        Answer(box, IDCANCEL);
                    }
                }
                continue;
            }
            handled.push_back({box, now});
            boxes.push_back(SeenOf(box));
            if (beforeAnswer) beforeAnswer(boxes.size() - 1);
            int answer = last;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            Answer(box, answer);
        }
        polling = false;
    }

    // The living answerers by their timer; window thread only.
    static std::map<UINT_PTR, State*>& All() {
        static auto* all = new std::map<UINT_PTR, State*>;
        return *all;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
        auto found = All().find(timer);
        if (found != All().end()) found->second->Poll();
    }
};

MessageBoxAnswerer::MessageBoxAnswerer(std::vector<int> answers) : state(new State) {
    state->answers.assign(answers.begin(), answers.end());
    if (!answers.empty()) state->last = answers.back();
    state->timer = SetTimer(nullptr, 0, 10, State::Tick);
    if (state->timer == 0) ADD_FAILURE() << "no timer for the message box answerer";
    else State::All()[state->timer] = state;
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    if (state->timer != 0) {
        KillTimer(nullptr, state->timer);
        State::All().erase(state->timer);
    }
    delete state;
}

const std::vector<SeenMessageBox>& MessageBoxAnswerer::seen() const { return state->boxes; }

void MessageBoxAnswerer::BeforeAnswer(std::function<void(std::size_t)> hook) { state->beforeAnswer = std::move(hook); }
