// Closing the main window by the window manager's close request while a
// modal box or dialog is open, each opened by a click of the mouse on the
// real menu or button: the handler that opened it is still below the nested
// loop when the main window goes, so nothing of the window may be freed
// before that handler is over, and what the main window owns goes with it.
// Each case runs the program's WinMain on the real desktop (an Xvfb on
// Linux) in a child process, as the program's main does: exit code 1 and no
// sanitizer report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/HostResolverSeam.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RealDesktopTest.h"
#include "tests/support/TempCurrentDir.h"

namespace {

struct Stage {
    const char* name;
    std::function<bool()> done;
};

std::atomic<const char*> currentStage{"start"};

// The menu command chosen from the main window's menu bar by the mouse.
Stage ChooseMenu(const char* name, UINT command) {
    return {name, [command] { return ChooseMenuCommandByMouse(app.mainWindow, command); }};
}

Stage ClickButton(const char* name, const HWND* button) {
    return {name, [button] {
                if (*button == nullptr || !IsWindowVisible(*button)) return false;
                ClickByMouse(*button);
                return true;
            }};
}

Stage MessageBoxShowing(const char* text) {
    return {"message box showing", [text] {
                SeenMessageBox seen;
                return OpenMessageBox(&seen) && seen.text.find(text) != std::string::npos;
            }};
}

std::vector<Stage> InfoBox() {
    return {ChooseMenu("\"Info\" chosen from the menu", IDM_INFO),
            {"Info box showing", [] { return !VisibleWindowsTitled("Info").empty(); }}};
}

std::vector<Stage> StreamFileErrorBox() {
    // The current directory is empty: there is no stream file to copy.
    return {ClickButton("\"Streamdatei öffnen\" clicked", &app.streamButton),
            MessageBoxShowing("Beim Öffnen der temporären Streamdatei")};
}

// The same, with the box on the screen for a while, as the user reads it (a
// window manager activates and focuses it meanwhile).
std::vector<Stage> StreamFileErrorBoxRead() {
    std::vector<Stage> stages = StreamFileErrorBox();
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    stages.push_back({"box read", [since] {
                          const auto now = std::chrono::steady_clock::now();
                          if (*since == std::chrono::steady_clock::time_point{}) *since = now;
                          return now - *since >= std::chrono::milliseconds(700);
                      }});
    return stages;
}

std::vector<Stage> OpenFileDialog() {
    auto browse = std::make_shared<HWND>(nullptr);
    return {ChooseMenu("\"Datei senden\" chosen from the menu", IDM_SEND_FILE),
            {"send dialog showing",
             [browse] {
                 const std::vector<HWND> open = VisibleWindowsTitled("Datei senden");
                 if (open.empty()) return false;
                 *browse = GetDlgItem(open.front(), IDC_BROWSE);
                 return *browse != nullptr;
             }},
            ClickButton("\"Datei auswählen\" clicked", browse.get()),
            {"open-file dialog showing", [] { return FileDialogOpen(); }}};
}

bool ResolvesNothing(const char*, char*, std::size_t, std::uint32_t*) { return false; }

std::vector<Stage> RetryPrompt() {
    // An empty label: the name fails without a query to a name server (on
    // Linux in the layer already; the resolver seam makes sure of it on
    // Windows, where the lookup is the system's own).
    SetHostResolverForTesting(ResolvesNothing);
    return {{"host typed", [] { return SetWindowTextA(app.hostEdit, "a..b") != FALSE; }},
            ClickButton("\"Verbinden\" clicked", &app.connectButton),
            MessageBoxShowing("Erneut versuchen?")};
}

// Runs the program; on the window thread's timer the stages run one after
// the other, each until it holds; then the window manager asks the main
// window to close. Ends the process as main does, or with exit code 4 and
// the stage it stuck at when it does not end in time.
[[noreturn]] void RunProgramClosingWhile(std::vector<Stage> stages) {
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(15));
        std::fprintf(stderr, "not ended after 15 s; stage: %s\n", currentStage.load());
        std::fflush(stderr);
        std::_Exit(4);
    }).detach();
    stages.push_back({"ended after the window manager's close request", [] {
                          std::string error;
                          // The close box when the window takes it; while its
                          // modal disables it, the close from outside.
                          const bool closed = IsWindowEnabled(app.mainWindow)
                                                  ? RequestClose(app.mainWindow, &error)
                                                  : RequestCloseFromOutside(app.mainWindow, &error);
                          if (!closed) {
                              std::fprintf(stderr, "close request failed: %s\n", error.c_str());
                              std::fflush(stderr);
                              std::_Exit(5);
                          }
                          return true;
                      }});
    auto next = std::make_shared<std::size_t>(0);
    currentStage = stages.front().name;
    RepeatOnWindowThreadFor(
        25000,
        [next, stages] {
            if (!app.mainWindow || !IsWindow(app.mainWindow)) return false;
            while (*next < stages.size() && stages[*next].done()) {
                if (++*next < stages.size()) currentStage = stages[*next].name;
            }
            return *next == stages.size();
        },
        10);
    char commandLine[] = "";
    EndAsTheProgramEnds(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT));
}

class NoSanitizerReport : public testing::MatcherInterface<const std::string&> {
public:
    bool MatchAndExplain(const std::string& output, testing::MatchResultListener*) const override {
        return output.find("Sanitizer") == std::string::npos && output.find("runtime error") == std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "holds no sanitizer report"; }
};

struct ModalCase {
    const char* name;
    std::vector<Stage> (*opening)();
};

void PrintTo(const ModalCase& c, std::ostream* out) { *out << c.name; }

const ModalCase modalCases[] = {
    {"InfoBox", InfoBox},
    {"StreamFileErrorBox", StreamFileErrorBox},
    {"OpenFileDialog", OpenFileDialog},
    {"RetryPrompt", RetryPrompt},
};

class CloseWhileModal : public RealDesktopTest, public testing::WithParamInterface<ModalCase> {};

TEST_P(CloseWhileModal, EndsWithExitCodeOne) {
    TempCurrentDir directory;
    // The child's own directory goes below this one, and with it.
    TempDirectoryForStarted childrenDirectory(directory.path());
    EXPECT_EXIT(RunProgramClosingWhile(GetParam().opening()), testing::ExitedWithCode(1),
                testing::MakeMatcher(new NoSanitizerReport));
}

INSTANTIATE_TEST_SUITE_P(Modals, CloseWhileModal, testing::ValuesIn(modalCases),
                         [](const testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

// Under a window manager, which activates the box and its owner as they come
// and go, the close request ends the program every time.
using CloseWhileBoxUnderWindowManager = WindowManagerDesktopTest;

TEST_F(CloseWhileBoxUnderWindowManager, EndsWithExitCodeOneEveryTime) {
    constexpr int kRuns = 8;
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempCurrentDir directory;
        TempDirectoryForStarted childrenDirectory(directory.path());
        EXPECT_EXIT(RunProgramClosingWhile(StreamFileErrorBoxRead()), testing::ExitedWithCode(1),
                    testing::MakeMatcher(new NoSanitizerReport));
    }
}

}  // namespace
