#include "tests/support/ProgramWindow.h"

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>
#include <thread>

#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"
#include "ui/StartUp.h"

namespace {

// A directory of the test's own under the system's temporary one.
std::filesystem::path MakeTemporaryDirectory() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("kestrune-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace

void ProgramWindowTest::SetUp() {
    directory_.path_ = MakeTemporaryDirectory();
    ASSERT_FALSE(directory_.path_.empty()) << "no temporary directory";
    std::error_code error;
    previousDirectory_ = std::filesystem::current_path(error);
    std::filesystem::current_path(directory_.path_, error);
    ASSERT_FALSE(error) << "cannot enter " << directory_.path_.string() << ": " << error.message();
    OpenMainWindow(app, GetModuleHandleA(nullptr));
    ASSERT_TRUE(IsWindow(app.mainWindow));
    PumpFor(20);
}

void ProgramWindowTest::TearDown() {
    if (IsWindow(app.mainWindow)) DestroyWindow(app.mainWindow);
    StopWorkerServing();
    UnregisterClassA(kMainWindowClass, GetModuleHandleA(nullptr));
    std::error_code error;
    if (!previousDirectory_.empty()) {
        std::filesystem::current_path(previousDirectory_, error);
        EXPECT_FALSE(error) << "cannot go back to " << previousDirectory_.string();
    }
    if (!directory_.path_.empty()) std::filesystem::remove_all(directory_.path_, error);
}

void ProgramWindowTest::StopWorkerServing() {
    std::atomic<bool> stopped{false};
    std::thread stopper([&stopped] {
        app.StopWorker();
        stopped = true;
    });
    if (!PumpUntil([&stopped] { return stopped.load(); }, kThreadEndDeadlineMs)) {
        EndHungTest("the program's worker did not stop");
    }
    stopper.join();
}

std::string ProgramWindowTest::TextOf(HWND window) { return WindowText(window); }

RECT ProgramWindowTest::PlacementOf(HWND window) { return PlacementInParent(window); }
