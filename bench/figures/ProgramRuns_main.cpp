// Runs of the program as a whole process: the start-up time (launch to the
// main window's first expose, with the probe), and the CPU the program uses
// over 10 s while idle (the program's own binary) and with a connection up
// but silent (the probe, which connects as a user would). The window
// system is whatever QT_QPA_PLATFORM says; label names the figures.
//
//   bench_program_runs <program> <probe> <label>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/harness/ProcessStats.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"

extern char** environ;

namespace {

constexpr int kStartupRuns = 7;
constexpr double kSettleSeconds = 3.0;
constexpr double kIdleSeconds = 10.0;

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A child process whose standard output comes through a pipe.
struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child Launch(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    child.output = pipeEnds[0];
    return child;
}

// Reads the child's output until a line holding want, or timeoutMs.
bool ReadUntil(Child& child, const std::string& want, std::string* output, int timeoutMs) {
    const double deadline = Now() + timeoutMs / 1000.0;
    char buffer[4096];
    while (output->find(want) == std::string::npos) {
        const double left = deadline - Now();
        if (left <= 0) return false;
        pollfd entry{child.output, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        const ssize_t got = ready > 0 ? read(child.output, buffer, sizeof buffer) : -1;
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return output->find(want) != std::string::npos;
        output->append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

int End(Child& child, bool terminate) {
    if (terminate && child.pid > 0) kill(child.pid, SIGTERM);
    int status = 0;
    if (child.pid > 0) waitpid(child.pid, &status, 0);
    if (child.output >= 0) close(child.output);
    child = {};
    return status;
}

void SleepSeconds(double seconds) {
    const timespec duration{static_cast<time_t>(seconds),
                            static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
    nanosleep(&duration, nullptr);
}

void MeasureStartup(const std::string& probe, const std::string& label) {
    std::vector<double> times;
    for (int run = 0; run < kStartupRuns; ++run) {
        Child child = Launch({probe, "startup", std::to_string(MonotonicNanoseconds())});
        std::string output;
        const bool shown = ReadUntil(child, " ms\n", &output, 30000);
        const int status = End(child, !shown);
        double ms = 0;
        if (!shown || std::sscanf(output.c_str(), "figure startup_ms %lf", &ms) != 1) {
            Fail("start-up (" + label + "): the main window was not shown within 30 s");
            return;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("start-up (" + label + "): the probe ended badly");
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    PrintFigure("startup_" + label, times[times.size() / 2], "ms");
    PrintNote("start-up (" + label + "), " + std::to_string(kStartupRuns) + " runs: fastest " +
              std::to_string(times.front()) + " ms, slowest " + std::to_string(times.back()) + " ms");
}

// CPU of pid over kIdleSeconds, as % of one core, with the threads that
// used it.
double IdlePercent(pid_t pid, const std::string& what) {
    std::map<pid_t, double> before;
    for (const ThreadCpu& thread : ThreadCpuOf(pid)) before[thread.tid] = thread.seconds;
    const double cpu0 = ProcessCpuSeconds(pid);
    const double t0 = Now();
    SleepSeconds(kIdleSeconds);
    const double cpu1 = ProcessCpuSeconds(pid);
    const double t1 = Now();
    std::string threads;
    for (const ThreadCpu& thread : ThreadCpuOf(pid)) {
        const double used = thread.seconds - (before.count(thread.tid) ? before[thread.tid] : 0);
        if (used * 1000 >= 0.05) {
            char text[128];
            const std::string name =
                thread.tid == pid ? "window thread" : thread.name + " " + std::to_string(thread.tid);
            std::snprintf(text, sizeof text, " %s %.2f ms;", name.c_str(), used * 1000);
            threads += text;
        }
    }
    PrintNote(what + ": CPU by thread over " + std::to_string(t1 - t0) + " s:" + threads);
    return (cpu1 - cpu0) / (t1 - t0) * 100;
}

void MeasureIdle(const std::string& program, const std::string& label) {
    Child child = Launch({program});
    if (child.pid <= 0) {
        Fail("idle (" + label + "): the program did not start");
        return;
    }
    SleepSeconds(kSettleSeconds);
    if (kill(child.pid, 0) != 0) {
        Fail("idle (" + label + "): the program ended by itself");
        End(child, false);
        return;
    }
    const double percent = IdlePercent(child.pid, "idle (" + label + ")");
    End(child, true);
    PrintFigure("idle_cpu_" + label, percent, "%");
}

void MeasureConnectedIdle(const std::string& probe, const std::string& label) {
    PeerListener listener;
    Child child = Launch({probe, "connect", std::to_string(listener.port())});
    std::string output;
    if (!ReadUntil(child, "connected\n", &output, 30000)) {
        Fail("connected idle (" + label + "): the program did not connect");
        End(child, true);
        return;
    }
    PeerSocket silent = listener.Accept(5000);
    if (!silent.valid()) Fail("connected idle (" + label + "): no connection reached the peer");
    SleepSeconds(1.0);
    const double percent = IdlePercent(child.pid, "connected idle (" + label + ")");
    End(child, true);
    PrintFigure("connected_idle_cpu_" + label, percent, "%");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program> <probe> <label>\n", argv[0]);
        return 2;
    }
    // Absolute, since the runs happen in a scratch directory.
    char program[4096], probe[4096];
    if (!realpath(argv[1], program) || !realpath(argv[2], probe)) {
        std::perror("realpath");
        return 2;
    }
    const std::string label = argv[3];
    ArmWatchdog(300, "program runs (" + label + ")");
    ScratchDirectory directory;
    MeasureStartup(probe, label);
    MeasureIdle(program, label);
    MeasureConnectedIdle(probe, label);
    return AnyFailed() ? 1 : 0;
}
