// The dialog "Datei senden", opened through the main window's menu command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/TempCurrentDir.h"

namespace {

class SendFileDialog : public testing::Test {
protected:
    void SetUp() override { OpenProgramMainWindow(); }

    // "Tools" > "Datei senden".
    static HWND OpenDialog() {
        const std::vector<HWND> before = VisibleWindowsTitled("Datei senden");
        if (!ChooseMenuCommand(app.mainWindow, IDM_SEND_FILE)) {
            ADD_FAILURE() << "the menu has no \"Datei senden\"";
            return nullptr;
        }
        PumpFor(20);
        for (HWND window : VisibleWindowsTitled("Datei senden")) {
            if (std::find(before.begin(), before.end(), window) == before.end()) return window;
        }
        return nullptr;
    }
};

TEST_F(SendFileDialog, OpensAtTheLeftEdgeAboveTheMiddle) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    RECT placed{};
    GetWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, static_cast<int>(desktop.bottom * 0.5) - 80);
    EXPECT_EQ(DialogItemText(dialog, IDC_FILE_PATH), "");
}

TEST_F(SendFileDialog, EachCommandOpensADialogWithItsOwnPath) {
    HWND first = OpenDialog();
    HWND second = OpenDialog();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    SetDlgItemTextA(first, IDC_FILE_PATH, "/first");
    SetDlgItemTextA(second, IDC_FILE_PATH, "/second");
    ClickDialogButton(second, IDC_SEND_FILE);
    EXPECT_EQ(std::string(app.fileSendPath), "/second");
    EXPECT_EQ(DialogItemText(first, IDC_FILE_PATH), "/first");
}

struct PathCase {
    const char* name;
    std::string typed;
    std::string handedOver;
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class HandingOver : public SendFileDialog, public testing::WithParamInterface<PathCase> {};

// "Senden" checks nothing: the path goes to the main window as it stands,
// and the dialog stays open.
TEST_P(HandingOver, QueuesThePathOfTheField) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, IDC_FILE_PATH, GetParam().typed.c_str());
    ClickDialogButton(dialog, IDC_SEND_FILE);
    EXPECT_TRUE(app.fileSendActive.load());
    EXPECT_EQ(std::string(app.fileSendPath), GetParam().handedOver);
    EXPECT_EQ(app.fileSendOffset.load(), 0);
    EXPECT_TRUE(IsWindowVisible(dialog));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HandingOver,
    testing::Values(PathCase{"Typed", "/tmp/some file.bin", "/tmp/some file.bin"}, PathCase{"Empty", "", ""},
                    PathCase{"Longest", "/" + std::string(258, 'p'), "/" + std::string(258, 'p')},
                    PathCase{"OverlongIsCut", "/" + std::string(300, 'p'), "/" + std::string(258, 'p')}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

class Browsing : public SendFileDialog, public testing::WithParamInterface<bool> {};

// "Datei auswählen" through the open-file dialog: a choice fills the path
// field; a cancel leaves it as it was.
TEST_P(Browsing, FillsThePathOnlyWhenAFileIsChosen) {
    const bool choose = GetParam();
    TempCurrentDir directory;
    const std::string chosen = (std::filesystem::path(directory.path()) / "chosen.bin").string();
    std::ofstream(chosen) << "data";

    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, IDC_FILE_PATH, "/kept/path");

    // Works the open-file dialog from inside its own loop, as a user does,
    // until it has gone (a refused answer is given again; the step's
    // deadline ends the dialog should it never go).
    auto sawFileDialog = std::make_shared<bool>(false);
    RepeatOnWindowThread(
        [sawFileDialog, choose, chosen] {
            if (!FileDialogOpen()) return *sawFileDialog;
            *sawFileDialog = true;
            if (choose) {
                TypeIntoFileDialogAndOpen(chosen);
            } else {
                CancelFileDialog();
            }
            return false;
        },
        20);
    ClickDialogButton(dialog, IDC_BROWSE);

    EXPECT_TRUE(*sawFileDialog);
    EXPECT_EQ(DialogItemText(dialog, IDC_FILE_PATH), choose ? chosen : "/kept/path");
    EXPECT_FALSE(app.fileSendActive.load()) << "choosing a file does not send it";
}

INSTANTIATE_TEST_SUITE_P(Answers, Browsing, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Chosen" : "Cancelled"; });

class Closing : public SendFileDialog, public testing::WithParamInterface<int> {};

// An ended dialog is hidden, not destroyed.
TEST_P(Closing, HidesTheDialog) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    if (GetParam() == IDOK) {
        ClickDialogButton(dialog, IDOK);
    } else {
        SendMessageA(dialog, static_cast<UINT>(GetParam()), 0, 0);
    }
    PumpFor(10);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(IsWindowVisible(dialog));
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing, testing::Values(IDOK, WM_CLOSE));

}  // namespace
