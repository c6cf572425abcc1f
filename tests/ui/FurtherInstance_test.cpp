// "weiteres Fenster" starts this very executable once more: here the test
// program itself, which, started that way, only records how it was started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <limits.h>
#include <unistd.h>

#include "res/resource.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/Pump.h"

namespace {

constexpr char recordVariable[] = "KESTRUNE_TEST_FURTHER_INSTANCE_RECORD";

std::string OwnExecutable() {
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, length) : std::string();
}

// In the started instance: the argument count, the current directory and
// the executable, written whole before the record appears; then it ends
// before any test runs.
const bool startedAsFurtherInstance = [] {
    const char* record = std::getenv(recordVariable);
    if (!record) return false;
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    const std::string arguments((std::istreambuf_iterator<char>(commandLine)), std::istreambuf_iterator<char>());
    int count = 0;
    for (const char c : arguments) count += c == '\0';
    char directory[PATH_MAX] = {};
    if (!getcwd(directory, sizeof directory)) directory[0] = '\0';
    const std::string partial = std::string(record) + ".part";
    {
        std::ofstream out(partial);
        out << count << "\n" << directory << "\n" << OwnExecutable() << "\n";
    }
    std::rename(partial.c_str(), record);
    _exit(0);
}();

class FurtherInstance : public ProgramWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(records_.isValid());
        record_ = records_.filePath("started").toStdString();
        // Before the worker starts: nothing else reads the environment yet.
        setenv(recordVariable, record_.c_str(), 1);
        ProgramWindowTest::SetUp();
    }
    void TearDown() override {
        ProgramWindowTest::TearDown();
        unsetenv(recordVariable);
    }

    QTemporaryDir records_;
    std::string record_;
};

TEST_F(FurtherInstance, StartsTheOwnExecutableWithoutArgumentsInTheCurrentDirectory) {
    ASSERT_FALSE(startedAsFurtherInstance);
    SendMessageA(app.mainWindow, WM_COMMAND, IDM_NEW_WINDOW, 0);
    ASSERT_TRUE(PumpUntil([this] { return QFile::exists(QString::fromStdString(record_)); }, 20000));
    std::ifstream in(record_);
    int arguments = 0;
    std::string startedIn;
    std::string executable;
    in >> arguments;
    in.ignore();
    std::getline(in, startedIn);
    std::getline(in, executable);
    EXPECT_EQ(arguments, 1);  // the program name alone
    EXPECT_EQ(startedIn, QDir(directory().path()).canonicalPath().toStdString());
    EXPECT_EQ(executable, OwnExecutable());
    // The first instance goes on.
    EXPECT_TRUE(IsWindow(app.mainWindow));
}

}  // namespace
