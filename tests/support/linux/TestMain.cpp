// The tests' main: the test thread is the window thread, as in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/Deadlines.h"

namespace {

constexpr char kConfigPrefix[] = "kestrune-config-";

// Qt's file dialog keeps its history in the user's configuration: a
// directory of the run's own instead, which the processes the run starts
// again (death tests) share and the first one removes.
std::string OwnConfigHome() {
    const char* inherited = std::getenv("XDG_CONFIG_HOME");
    if (inherited != nullptr && std::strstr(inherited, kConfigPrefix) != nullptr) return "";
    std::string pattern = (std::filesystem::temp_directory_path() / kConfigPrefix).string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return "";
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string configHome = OwnConfigHome();
    std::unique_ptr<QApplication> application;
    if (!testing::GTEST_FLAG(list_tests)) {
        application = std::make_unique<QApplication>(argc, argv);
        WatchTestDeadlines();
    }
    const int result = RUN_ALL_TESTS();
    application.reset();
    if (!configHome.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(configHome, ignored);
    }
    return result;
}
