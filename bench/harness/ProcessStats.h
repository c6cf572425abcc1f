// What the kernel tells about a process: open descriptors, resident memory
// and CPU time, read from /proc.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Number of open file descriptors of this process, and what each names
// ("3 socket:[1234]"), for telling which one is new.
int OpenDescriptorCount();
std::vector<std::string> OpenDescriptors();
// The descriptors that belong to the program: all but the event descriptor
// that each of Qt's pooled helper threads holds for its event loop. Qt
// starts such threads for image work and ends them after 30 s idle, so
// their number comes and goes with no relation to the program's sockets.
int ProgramDescriptorCount();
// Resident set size and its peak (VmRSS, VmHWM) of this process in KiB.
std::int64_t ResidentKiB();
std::int64_t PeakResidentKiB();
// Starts a new peak: from now on PeakResidentKiB() is the peak since this
// call. False when the kernel does not allow it.
bool ResetPeakResident();
// CPU time in seconds (from the scheduler's nanosecond account, else user
// plus system time): of a process (its live threads), and of one thread of
// this process (a kernel thread id).
double ProcessCpuSeconds(pid_t pid);
double ThreadCpuSeconds(pid_t tid);
// CPU seconds of each live thread of a process, with its name.
struct ThreadCpu {
    pid_t tid;
    std::string name;
    double seconds;
};
std::vector<ThreadCpu> ThreadCpuOf(pid_t pid);
// The calling thread's kernel thread id.
pid_t CurrentThreadId();
// Seconds on a steady clock.
double Now();
