// The "Info" box: what closes it and what does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramWindow.h"

namespace {

using InfoDialog = ProgramWindowTest;

HWND VisibleInfoBox() {
    const std::vector<HWND> boxes = VisibleWindowsTitled("Info");
    return boxes.empty() ? nullptr : boxes.front();
}

// A key on the box's focused control, as the user's keyboard gives it.
void PressKeyOn(HWND box, UINT key) {
    HWND target = GetFocus();
    if (target == nullptr || (target != box && GetParent(target) != box)) target = box;
    PressKey(target, key);
}

void ClickOk(HWND box) { ClickDialogButton(box, IDOK); }

void CloseByTheWindowManager(HWND box) {
    std::string error;
    EXPECT_TRUE(RequestClose(box, &error)) << error;
}

struct Outcome {
    bool shown = false;
    bool mainDisabled = false;
    std::vector<std::string> lines;
    bool openAfterAction = false;
};

// Opens the box modally from the main window; once it shows, runs action on
// it and notes whether it is still open a moment later; a box left open is
// then closed with OK so the call returns.
Outcome RunInfoBox(const std::function<void(HWND)>& action) {
    // Shared with the step, which ends once the call has returned.
    struct Watch {
        Outcome outcome;
        int stage = 0;
        int ticks = 0;
        bool returned = false;
    };
    auto watch = std::make_shared<Watch>();
    RepeatOnWindowThread(
        [watch, action] {
            if (watch->returned) return true;
            HWND box = VisibleInfoBox();
            ++watch->ticks;
            if (watch->stage == 0 && box != nullptr) {
                watch->outcome.shown = true;
                watch->outcome.mainDisabled = !IsWindowEnabled(app.mainWindow);
                watch->outcome.lines = StaticTexts(box);
                action(box);
                watch->stage = 1;
                watch->ticks = 0;
            } else if (watch->stage == 1 && watch->ticks > 20) {
                watch->outcome.openAfterAction = box != nullptr;
                if (box != nullptr) ClickOk(box);
                watch->stage = 2;
            }
            return false;
        },
        10);
    const INT_PTR result = DialogBoxParamA(app.instance, MAKEINTRESOURCEA(IDD_INFO), app.mainWindow, InfoDlgProc, 0);
    watch->returned = true;
    EXPECT_EQ(result, 0);
    return watch->outcome;
}

struct CloseCase {
    const char* name;
    std::function<void(HWND)> action;
    bool closes;
};

const CloseCase closeCases[] = {
    {"OK", ClickOk, true},
    {"Return", [](HWND box) { PressKeyOn(box, VK_RETURN); }, true},
    {"close box", CloseByTheWindowManager, true},
    {"Escape", [](HWND box) { PressKeyOn(box, VK_ESCAPE); }, false},
};

TEST_F(InfoDialog, ClosesOnOkReturnAndTheCloseBoxButNotOnEscape) {
    for (const CloseCase& c : closeCases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunInfoBox(c.action);
        ASSERT_TRUE(outcome.shown);
        EXPECT_TRUE(outcome.mainDisabled);
        EXPECT_EQ(outcome.openAfterAction, !c.closes);
        EXPECT_NE(std::find(outcome.lines.begin(), outcome.lines.end(), "Kestrune Version 2, TCP"),
                  outcome.lines.end());
        EXPECT_EQ(outcome.lines.size(), 2u);
        EXPECT_TRUE(IsWindowEnabled(app.mainWindow));
        EXPECT_EQ(VisibleInfoBox(), nullptr);
    }
}

}  // namespace
