// The tests' main on Windows: the test thread is the window thread, as in the
// program; the window system needs no set-up of its own.
#include <gtest/gtest.h>

#include "tests/support/Deadlines.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!testing::GTEST_FLAG(list_tests)) WatchTestDeadlines();
    return RUN_ALL_TESTS();
}
