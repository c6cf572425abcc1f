// "weiteres Fenster" starts this very executable once more, through the
// system's shell (ShellExecuteA with the path the module names): here the
// test program itself, which, started that way, only records how it was
// started and ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ProgramWindow.h"

namespace {

constexpr char recordVariable[] = "KESTRUNE_TEST_FURTHER_INSTANCE_RECORD";

std::string CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::canonical(std::filesystem::current_path(error), error);
    return error ? std::string() : directory.string();
}

// How the started instance says it was started.
struct Record {
    int arguments = 0;
    std::string directory;
    std::string executable;
    unsigned long processId = 0;
};

constexpr char recordEnd[] = "end";

// The record, once it is there whole (it ends with recordEnd).
bool ReadRecord(const std::string& path, Record* record) {
    std::ifstream in(path);
    std::string end;
    in >> record->arguments;
    in.ignore();
    std::getline(in, record->directory);
    std::getline(in, record->executable);
    in >> record->processId;
    in >> end;
    return static_cast<bool>(in) && end == recordEnd;
}

// In the started instance: the argument count, the current directory, the
// executable and the process id, written whole before the record appears;
// then it ends before any test runs.
const bool startedAsFurtherInstance = [] {
    const char* record = std::getenv(recordVariable);
    if (!record || *record == '\0') return false;
    const std::string partial = std::string(record) + ".part";
    {
        std::ofstream out(partial);
        out << OwnArgumentCount() << "\n"
            << CurrentDirectory() << "\n"
            << OwnExecutablePath() << "\n"
            << OwnProcessId() << "\n"
            << recordEnd << "\n";
    }
    std::rename(partial.c_str(), record);
    std::fflush(nullptr);
    std::_Exit(0);
}();

class FurtherInstance : public ProgramWindowTest {
protected:
    void SetUp() override {
        std::error_code error;
        records_ = std::filesystem::temp_directory_path(error) /
                   ("kestrune-further-instance-" + std::to_string(OwnProcessId()));
        ASSERT_TRUE(std::filesystem::create_directories(records_, error)) << records_.string() << error.message();
        record_ = (records_ / "started").string();
        // Before the worker starts: nothing else reads the environment yet.
        SetInheritedVariable(recordVariable, record_.c_str());
        ProgramWindowTest::SetUp();
    }
    void TearDown() override {
        ProgramWindowTest::TearDown();
        SetInheritedVariable(recordVariable, nullptr);
        std::error_code ignored;
        if (!records_.empty()) std::filesystem::remove_all(records_, ignored);
    }

    std::filesystem::path records_;
    std::string record_;
};

TEST_F(FurtherInstance, StartsTheOwnExecutableWithoutArgumentsInTheCurrentDirectory) {
    ASSERT_FALSE(startedAsFurtherInstance);
    const std::string here = CurrentDirectory();
    ASSERT_FALSE(here.empty());
    SendMessageA(app.mainWindow, WM_COMMAND, IDM_NEW_WINDOW, 0);
    Record started;
    ASSERT_TRUE(PumpUntil([this, &started] { return ReadRecord(record_, &started); }, 20000))
        << "no instance recorded its start within 20 s";
    EXPECT_EQ(started.arguments, 1);  // the program name alone
    EXPECT_EQ(started.directory, here);
    EXPECT_EQ(started.executable, OwnExecutablePath());
    // It ends by itself once it has recorded; else the test ends it.
    ASSERT_NE(started.processId, 0u) << "the record names no process";
    EXPECT_TRUE(EndedWithin(started.processId, 10000)) << "the started instance was still running after 10 s";
    // The first instance goes on.
    EXPECT_TRUE(IsWindow(app.mainWindow));
}

}  // namespace
