// The program started under a file size limit (ulimit -f, systemd's
// LimitFSIZE) as the system starts a program: in a process of its own, with
// SIGXFSZ's default action, which ends the process. The program's own start
// ignores the signal, so a write past the limit fails as on a full disk and
// the program says so (the stream file's notice and a new stream file, the
// copy's error box) and ends as closed, with exit code 1, not by the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ProgramStages.h"
#include "tests/support/RecordingDocumentOpener.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/linux/ChildProcess.h"

extern char** environ;

namespace {

constexpr rlim_t kLimit = 64 * 1024;
constexpr int kProcessDeadlineMs = 60000;
// Names the case in the environment of the process the case starts.
constexpr char kCaseVariable[] = "KESTRUNE_TEST_FILE_SIZE_LIMIT_CASE";

Stage Received(std::size_t bytes) {
    return [bytes] { return app.receivedBytes.load() >= static_cast<std::int32_t>(bytes); };
}

Stage LogShows(const char* text) {
    return [text] { return WindowText(app.logView).find(text) != std::string::npos; };
}

struct LimitCase {
    const char* name;
    // What the peer sends once the program is connected.
    std::string peerBytes;
    // The stages once the program has received it all.
    std::vector<Stage> (*thenStages)();
};

std::vector<Stage> StreamFileNotices() {
    return {LogShows("! Fehler beim Schreiben der Streamdatei: 0-127.0.0.1.bin\r\n"),
            LogShows("! Neue Streamdatei: 1-127.0.0.1.bin\r\n")};
}

std::vector<Stage> CopyErrorBox() {
    return {[] {
                // "Streamdatei öffnen": the copy doubles the line ends.
                PostMessageA(app.mainWindow, WM_COMMAND, IDC_OPEN_STREAM, 0);
                return true;
            },
            MessageBoxShowing("Beim Öffnen der temporären Streamdatei ist ein Fehler aufgetreten"),
            [] { return AnswerMessageBox(IDOK); }};
}

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const LimitCase kCases[] = {
    {"StreamFile", PatternBytes(kLimit + 30000), StreamFileNotices},
    {"TextCopy", std::string(kLimit / 2 + 1000, '\n'), CopyErrorBox},
};

// Starts this test program once more with the case's name in its
// environment, under the file size limit and with SIGXFSZ's default action;
// its wait status, or -1 when it did not end in time (it is ended).
int StatusStartedUnderLimit(const std::string& caseName) {
    const std::string path = OwnExecutablePath();
    const std::string filter = "--gtest_filter=FileSizeLimitProgram.*";
    std::vector<char*> arguments = {const_cast<char*>(path.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    const std::string variable = std::string(kCaseVariable) + "=" + caseName;
    // A sanitizer's report ends the program with exit code 1 by default, the
    // program's own; in the started program it ends it with another.
    std::vector<std::string> sanitizers = {"ASAN_OPTIONS=exitcode=23", "UBSAN_OPTIONS=exitcode=23"};
    std::vector<std::string> inherited = OwnEnvironment();
    std::vector<char*> environment;
    for (std::string& entry : inherited) {
        bool kept = true;
        for (std::string& options : sanitizers) {
            if (entry.rfind(options.substr(0, options.find('=') + 1), 0) == 0) {
                options = entry + ":exitcode=23";
                kept = false;
            }
        }
        if (kept) environment.push_back(entry.data());
    }
    for (std::string& options : sanitizers) environment.push_back(options.data());
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        rlimit limit = {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        struct sigaction systemDefault = {};
        systemDefault.sa_handler = SIG_DFL;
        sigemptyset(&systemDefault.sa_mask);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || sigaction(SIGXFSZ, &systemDefault, nullptr) != 0) _exit(126);
        execve(arguments[0], arguments.data(), environment.data());
        _exit(127);
    }
    if (child < 0) return -1;
    return WaitStatusWithin(child, kProcessDeadlineMs);
}

std::string Described(int status) {
    if (status == -1) return "did not end within the deadline";
    if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    return "ended with status " + std::to_string(status);
}

class FileSizeLimit : public testing::TestWithParam<LimitCase> {
protected:
    // The started program's files go here, and its own temporary ones below.
    TempCurrentDir directory_;
    TempDirectoryForStarted childrenDirectory_{directory_.path()};
    // Should a copy be made after all, no editor starts.
    RecordingDocumentOpener opener_;
};

TEST_P(FileSizeLimit, AWritePastTheLimitIsReportedAndTheProgramLives) {
    const LimitCase& c = GetParam();
    const int status = StatusStartedUnderLimit(c.name);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the program " << Described(status);
    // The stream file holds what came before the limit, from the start.
    const std::string captured = ReadWholeFile("0-127.0.0.1.bin");
    EXPECT_LE(captured.size(), kLimit);
    EXPECT_TRUE(c.peerBytes.compare(0, captured.size(), captured) == 0);
    EXPECT_EQ(opener_.Record(), "");
}

INSTANTIATE_TEST_SUITE_P(Writes, FileSizeLimit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The program of a case, in the process that the case starts: the program
// against a loopback peer that sends the case's bytes; the process ends as
// the program ends.
TEST(FileSizeLimitProgram, RunsTheCaseNamedInTheEnvironment) {
    const char* name = std::getenv(kCaseVariable);
    if (name == nullptr) GTEST_SKIP() << "runs only in the process that a FileSizeLimit case starts";
    for (const LimitCase& c : kCases) {
        if (std::strcmp(c.name, name) != 0) continue;
        RunWithPeer(
            [&c](std::uint16_t port) {
                std::vector<Stage> stages = {ConnectTo(port), Connected(), Received(c.peerBytes.size())};
                for (Stage& stage : c.thenStages()) stages.push_back(std::move(stage));
                return stages;
            },
            // A copy: the peer's thread is not waited for at the end.
            [bytes = c.peerBytes](PeerConnection& peer) { peer.SendAll(bytes); });
    }
    FAIL() << "no case " << name;
}

}  // namespace
