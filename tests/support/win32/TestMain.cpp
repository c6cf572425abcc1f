// The tests' main on Windows: the test thread is the window thread, as in the
// program; the window system needs no set-up of its own.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
