#include "bench/harness/ProcessStats.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::int64_t StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::stoll(line.substr(length + 1));
        }
    }
    return -1;
}

// Fields 14 and 15 of a stat line (utime, stime), in seconds. The command
// name in field 2 may hold blanks, so counting starts behind its ")".
double CpuSecondsFromStat(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line)) return -1;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The first field of a schedstat line: nanoseconds spent on a CPU. Far finer
// than the clock ticks of stat, which would hide an idle cost of 0.2 %.
double CpuSecondsFromSchedstat(const std::string& path) {
    std::ifstream file(path);
    long long nanoseconds = -1;
    if (!(file >> nanoseconds)) return -1;
    return static_cast<double>(nanoseconds) / 1e9;
}

}  // namespace

int OpenDescriptorCount() {
    DIR* directory = opendir("/proc/self/fd");
    if (!directory) return -1;
    int count = 0;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(directory);
    return count - 1;  // the directory's own descriptor
}

std::vector<std::string> OpenDescriptors() {
    std::vector<std::string> descriptors;
    DIR* directory = opendir("/proc/self/fd");
    if (!directory) return descriptors;
    const int own = dirfd(directory);
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
        char target[512] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        descriptors.push_back(std::string(entry->d_name) + " " + (length > 0 ? target : "?"));
    }
    closedir(directory);
    return descriptors;
}

std::int64_t ResidentKiB() { return StatusKiB("VmRSS"); }
std::int64_t PeakResidentKiB() { return StatusKiB("VmHWM"); }

bool ResetPeakResident() {
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file) return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
}

double ProcessCpuSeconds(pid_t pid) {
    // The sum over the live threads; without schedstat, the coarse total.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (!directory) return -1;
    double total = 0;
    bool fine = true;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        const double seconds = CpuSecondsFromSchedstat(tasks + "/" + entry->d_name + "/schedstat");
        if (seconds < 0) fine = false;
        total += seconds;
    }
    closedir(directory);
    return fine ? total : CpuSecondsFromStat("/proc/" + std::to_string(pid) + "/stat");
}

double ThreadCpuSeconds(pid_t tid) {
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    const double seconds = CpuSecondsFromSchedstat(task + "/schedstat");
    return seconds >= 0 ? seconds : CpuSecondsFromStat(task + "/stat");
}

pid_t CurrentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::vector<ThreadCpu> ThreadCpuOf(pid_t pid) {
    std::vector<ThreadCpu> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (!directory) return threads;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string name;
        std::getline(comm, name);
        threads.push_back(
            {static_cast<pid_t>(std::stoi(entry->d_name)), name, CpuSecondsFromSchedstat(task + "/schedstat")});
    }
    closedir(directory);
    return threads;
}

int ProgramDescriptorCount() {
    int pooled = 0;
    for (const ThreadCpu& thread : ThreadCpuOf(getpid())) {
        if (thread.name == "Thread (pooled)") ++pooled;
    }
    return OpenDescriptorCount() - pooled;
}
