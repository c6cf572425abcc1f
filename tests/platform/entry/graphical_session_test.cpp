// The real program started without a graphical session: it says so on
// standard error, in German and English, and ends with exit code 2 before
// Qt's platform starts (Qt would abort with a hint to reinstall); with a
// display or a platform chosen it starts as usual.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/TempCurrentDir.h"
#include "tests/support/linux/ChildProcess.h"

extern char** environ;

namespace {

// The built program, named by the build.
constexpr const char* kProgram = KESTRUNE_PROGRAM_PATH;
// How long a start that is not refused is watched before it is ended.
constexpr int kStartWatchMs = 3000;
constexpr int kEndDeadlineMs = 30000;

struct Session {
    const char* name;
    // Set on top of the test's environment, which loses DISPLAY,
    // WAYLAND_DISPLAY and QT_QPA_PLATFORM first.
    std::vector<std::string> variables;
    std::vector<std::string> arguments;
    bool refused;
};

void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& added) {
    std::vector<std::string> result;
    for (const std::string& variable : OwnEnvironment()) {
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM") result.push_back(variable);
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

struct ProgramRun {
    bool started = false;
    // The exit code, or -1 while it still ran when watched long enough.
    int exitCode = -1;
    std::string errors;
};

// Reads the child's standard error until it closes or the deadline passes.
std::string ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string text;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return text;
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) return text;
        char block[4096];
        const ssize_t count = read(fd, block, sizeof block);
        if (count <= 0) return text;
        text.append(block, static_cast<std::size_t>(count));
    }
}

ProgramRun RunProgram(const Session& session, int watchMs) {
    std::vector<std::string> environment = EnvironmentWithout(session.variables);
    std::vector<std::string> arguments{kProgram};
    arguments.insert(arguments.end(), session.arguments.begin(), session.arguments.end());
    std::vector<char*> environmentPointers = Pointers(environment);
    std::vector<char*> argumentPointers = Pointers(arguments);

    ProgramRun run;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    run.started =
        posix_spawn(&child, kProgram, &actions, nullptr, argumentPointers.data(), environmentPointers.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (!run.started) {
        close(pipeEnds[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(watchMs);
    run.errors = ReadUntilClosed(pipeEnds[0], deadline);
    close(pipeEnds[0]);

    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int status = WaitStatusWithin(child, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (status != -1) run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

class GraphicalSessionTest : public testing::TestWithParam<Session> {};

TEST_P(GraphicalSessionTest, RefusedPlainlyOnlyWithoutOne) {
    const Session& session = GetParam();
    TempCurrentDir scratch;  // the program writes into its current directory
    const ProgramRun run = RunProgram(session, session.refused ? kEndDeadlineMs : kStartWatchMs);
    ASSERT_TRUE(run.started) << "could not start " << kProgram;
    if (session.refused) {
        EXPECT_EQ(run.exitCode, 2) << "standard error: " << run.errors;
        EXPECT_NE(run.errors.find("braucht eine grafische Sitzung"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("needs a graphical session"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("WAYLAND_DISPLAY"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("einstall"), std::string::npos) << "Qt's own abort: " << run.errors;
    } else {
        EXPECT_EQ(run.exitCode, -1) << "ended at once; standard error: " << run.errors;
        EXPECT_EQ(run.errors.find("grafische Sitzung"), std::string::npos) << run.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, GraphicalSessionTest,
    testing::Values(Session{"NoVariableAtAll", {}, {}, true},
                    Session{"EmptyVariables", {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, {}, true},
                    Session{"PlatformOptionWithoutValue", {}, {"-platform"}, true},
                    Session{"PlatformChosenByVariable", {"QT_QPA_PLATFORM=offscreen"}, {}, false},
                    Session{"PlatformChosenByArgument", {}, {"-platform", "offscreen"}, false}),
    [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace
