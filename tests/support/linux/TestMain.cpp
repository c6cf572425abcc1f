// The tests' main: the test thread is the window thread, as in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/support/Deadlines.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::unique_ptr<QApplication> application;
    if (!testing::GTEST_FLAG(list_tests)) {
        application = std::make_unique<QApplication>(argc, argv);
        WatchTestDeadlines();
    }
    return RUN_ALL_TESTS();
}
