// The open-file dialog of "Datei auswählen" is centred on the send dialog,
// which sits at the screen's left edge: it stays inside the desktop's
// rectangle all the same.
#include <gtest/gtest.h>

#include <vector>

#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramWindow.h"

namespace {

using OpenFileDialogPlacement = ProgramWindowTest;

TEST_F(OpenFileDialogPlacement, StaysInsideTheDesktop) {
    ASSERT_TRUE(ChooseMenuCommand(app.mainWindow, IDM_SEND_FILE)) << "the menu has no \"Datei senden\"";
    std::vector<HWND> dialogs;
    ASSERT_TRUE(PumpUntil([&] { return !(dialogs = VisibleWindowsTitled("Datei senden")).empty(); }))
        << "no send dialog within 5 s";
    RECT sendDialog{}, desktop{};
    GetWindowRect(dialogs.front(), &sendDialog);
    GetWindowRect(GetDesktopWindow(), &desktop);
    ASSERT_EQ(sendDialog.left, desktop.left);

    RECT shown{};
    bool seen = false;
    int ticks = 0;
    RepeatOnWindowThread([&] {
        if (!FileDialogFrame(&shown)) return ++ticks > 1000;  // the click below then returns without one
        seen = true;
        CancelFileDialog();
        return true;
    });
    ClickDialogButton(dialogs.front(), IDC_BROWSE);

    ASSERT_TRUE(seen) << "no open-file dialog showed";
    ASSERT_LT(shown.left, shown.right);
    ASSERT_LT(shown.top, shown.bottom);
    EXPECT_GE(shown.left, desktop.left);
    EXPECT_GE(shown.top, desktop.top);
    EXPECT_LE(shown.right, desktop.right);
    EXPECT_LE(shown.bottom, desktop.bottom);
}

}  // namespace
