// The desktop actions themselves, on the program's real main window: each
// does what the user's action does, on either system.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "res/resource.h"
#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramWindow.h"

namespace {

class Desktop : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // Requests stay raised: no worker serves them.
        StopWorkerServing();
    }
};

TEST_F(Desktop, TypedTextAndKeysReachTheControl) {
    SetFocus(app.hostEdit);
    TypeText(app.hostEdit, "Ab1.x");
    EXPECT_EQ(WindowText(app.hostEdit), "Ab1.x");
    PressKey(app.hostEdit, VK_BACK);
    PressKey(app.hostEdit, 'C');
    EXPECT_EQ(WindowText(app.hostEdit), "Ab1.c");
    EXPECT_EQ(DialogItemText(app.mainWindow, IDC_CONNECT), "Verbinden");
}

TEST_F(Desktop, CtrlChangesWhatReturnTypes) {
    SetFocus(app.hostEdit);
    // Ctrl+Return types a line feed, which the server field lets pass.
    PressKey(app.hostEdit, VK_RETURN, true);
    EXPECT_EQ(app.connectRequested.load(), 0);
    PressKey(app.hostEdit, VK_RETURN);
    EXPECT_EQ(app.connectRequested.load(), 1);
}

TEST_F(Desktop, HeldCtrlAndKeyHalvesReachTheProcedure) {
    EnableWindow(app.inputEdit, TRUE);
    SetFocus(app.inputEdit);
    HoldCtrl(app.inputEdit, true);
    EXPECT_EQ(app.ctrlDown, 1);
    HoldCtrl(app.inputEdit, false);
    EXPECT_EQ(app.ctrlDown, 0);
    KeyDown(app.inputEdit, VK_RETURN);
    EXPECT_EQ(app.returnDown, 1);
    KeyUp(app.inputEdit, VK_RETURN);
    EXPECT_EQ(app.returnDown, 0);
}

TEST_F(Desktop, BoxOfTheWindowThreadIsReadAndAnsweredFromItsLoop) {
    SeenMessageBox seen;
    bool wasOpen = false;
    RepeatOnWindowThread([&] {
        if (!OpenMessageBox(&seen)) return false;
        wasOpen = true;
        return AnswerMessageBox(IDNO);
    });
    EXPECT_EQ(MessageBoxA(app.mainWindow, "Weiter?", "Frage", MB_YESNO), IDNO);
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(seen.text, "Weiter?");
    EXPECT_EQ(seen.title, "Frage");
    EXPECT_TRUE(seen.hadOwner);
    EXPECT_FALSE(OpenMessageBox());
    EXPECT_FALSE(AnswerMessageBox(IDOK));
}

TEST_F(Desktop, AnAnswerTheBoxLacksPressesItsFirstButton) {
    OnWindowThreadAfter(50, [] { AnswerMessageBox(IDYES); });
    EXPECT_EQ(MessageBoxA(app.mainWindow, "Hinweis", "Titel", MB_OKCANCEL), IDOK);
}

TEST_F(Desktop, AnswererTakesTheBoxesOfAnotherThreadInTurn) {
    MessageBoxAnswerer answerer({IDCANCEL, IDNO});
    std::vector<std::size_t> hooked;
    answerer.BeforeAnswer([&hooked](std::size_t index) { hooked.push_back(index); });
    std::atomic<int> first{0}, second{0};
    std::atomic<bool> done{false};
    std::thread other([&] {
        first = MessageBoxA(nullptr, "Erste", "Andere", MB_OKCANCEL);
        second = MessageBoxA(nullptr, "Zweite", "Andere", MB_YESNO);
        done = true;
    });
    if (!PumpUntil([&done] { return done.load(); }, 10000)) EndHungTest("the other thread's boxes were not answered");
    other.join();
    EXPECT_EQ(first.load(), IDCANCEL);
    EXPECT_EQ(second.load(), IDNO);
    ASSERT_EQ(answerer.seen().size(), 2u);
    EXPECT_EQ(answerer.seen()[0].text, "Erste");
    EXPECT_EQ(answerer.seen()[1].text, "Zweite");
    EXPECT_FALSE(answerer.seen()[0].hadOwner);
    EXPECT_EQ(hooked, (std::vector<std::size_t>{0, 1}));
}

TEST_F(Desktop, WaitingForABoxOfAnotherThread) {
    std::atomic<int> answer{0};
    std::thread other([&answer] { answer = MessageBoxA(nullptr, "Drüben", "Andere", MB_OK); });
    SeenMessageBox seen;
    const bool opened = WaitForMessageBox(&seen, 10000);
    EXPECT_TRUE(opened);
    if (opened) AnswerMessageBox(IDOK);
    if (!PumpUntil([&answer] { return answer.load() != 0; }, 10000))
        EndHungTest("the other thread's box was not answered");
    other.join();
    EXPECT_EQ(seen.text, "Drüben");
    EXPECT_EQ(answer.load(), IDOK);
    // Waiting without serving, for what another thread does.
    std::atomic<bool> set{false};
    std::thread setter([&set] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        set = true;
    });
    EXPECT_TRUE(WaitUntil([&set] { return set.load(); }));
    setter.join();
}

void StepThatNeverEnds() {
    RepeatOnWindowThreadFor(100, [] { return false; });
    MessageBoxA(app.mainWindow, "Bleibt offen", "Titel", MB_OK);
}

TEST_F(Desktop, AStepPastItsTimeFailsAndClosesTheOpenDialogs) {
    EXPECT_NONFATAL_FAILURE(StepThatNeverEnds(), "was not done within 100 ms");
    EXPECT_FALSE(OpenMessageBox());
}

// GetOpenFileNameA as the send-file dialog asks for a file.
bool AskForFile(std::string* chosen) {
    char path[260] = {};
    OPENFILENAMEA request = {};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = app.mainWindow;
    request.lpstrFilter = "Alle Dateien\0*.*\0\0";
    request.nFilterIndex = 1;
    request.lpstrFile = path;
    request.nMaxFile = sizeof path;
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_SHOWHELP;
    request.lpstrDefExt = "";
    const bool chose = GetOpenFileNameA(&request) != FALSE;
    *chosen = path;
    return chose;
}

TEST_F(Desktop, FileDialogTakesATypedNameOrIsCancelled) {
    const std::filesystem::path file = directory().path() / "daten.txt";
    std::ofstream(file) << "x";
    RepeatOnWindowThread([&file] { return FileDialogOpen() && TypeIntoFileDialogAndOpen(file.string()); });
    std::string chosen;
    ASSERT_TRUE(AskForFile(&chosen));
    std::error_code error;
    EXPECT_TRUE(std::filesystem::equivalent(chosen, file, error)) << chosen;
    EXPECT_FALSE(FileDialogOpen());

    RepeatOnWindowThread([] { return FileDialogOpen() && CancelFileDialog(); });
    EXPECT_FALSE(AskForFile(&chosen));
    EXPECT_FALSE(FileDialogOpen());
}

#ifdef _WIN32
// On Linux the window manager's requests come through the real X11 platform,
// which needs an X server: the Xvfb tests (ui/CloseWhileModal, ui/EdgeDrag)
// make them there.
TEST_F(Desktop, EdgeDragIsHeldAtTheMinimumAndTheCloseRequestCloses) {
    RECT before{};
    GetWindowRect(app.mainWindow, &before);
    RECT dragged = before;
    dragged.left += 100;
    std::string error;
    ASSERT_TRUE(RequestMoveResize(app.mainWindow, dragged, &error)) << error;
    PumpFor(20);
    RECT after{};
    GetWindowRect(app.mainWindow, &after);
    EXPECT_EQ(after.left, before.right - 550);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.bottom, before.bottom);

    ASSERT_TRUE(RequestClose(app.mainWindow, &error)) << error;
    EXPECT_TRUE(PumpUntil([] { return !IsWindow(app.mainWindow); }));
}
#endif

}  // namespace
