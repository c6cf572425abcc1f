// The open-file dialog of "Datei auswählen" is centred on the send dialog,
// which sits at the screen's left edge: the layer keeps it inside the
// desktop's rectangle all the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <vector>

#include "res/resource.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/Pump.h"
#include "tests/support/ToolDialogs.h"
#include "tests/support/WindowThreadSteps.h"

namespace {

using OpenFileDialogPlacement = ProgramWindowTest;

QFileDialog* VisibleFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

TEST_F(OpenFileDialogPlacement, StaysInsideTheDesktop) {
    SendMessageA(app.mainWindow, WM_COMMAND, IDM_SEND_FILE, 0);
    std::vector<HWND> dialogs;
    ASSERT_TRUE(PumpUntil([&] { return !(dialogs = VisibleWindowsTitled("Datei senden")).empty(); }))
        << "no send dialog within 5 s";
    RECT sendDialog{}, desktop{};
    GetWindowRect(dialogs.front(), &sendDialog);
    GetWindowRect(GetDesktopWindow(), &desktop);
    ASSERT_EQ(sendDialog.left, desktop.left);

    QRect shown;
    int ticks = 0;
    RepeatOnWindowThread([&] {
        QFileDialog* dialog = VisibleFileDialog();
        if (dialog == nullptr) return ++ticks > 1000;  // the click below then returns without one
        shown = dialog->frameGeometry();
        dialog->reject();
        return true;
    });
    ClickDialogButton(dialogs.front(), IDC_BROWSE);

    ASSERT_TRUE(shown.isValid()) << "no open-file dialog showed";
    EXPECT_GE(shown.left(), desktop.left);
    EXPECT_GE(shown.top(), desktop.top);
    EXPECT_LE(shown.right() + 1, desktop.right);
    EXPECT_LE(shown.bottom() + 1, desktop.bottom);
}

}  // namespace
