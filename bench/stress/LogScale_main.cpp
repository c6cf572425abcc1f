// The log at scale, in the program's real main window with a peer on
// 127.0.0.1:
//   memory     megabytes of CR LF lines received with ticks back to back
//              (at the program's pace 1 GB would take 87 minutes); the
//              resident memory at the start and at the end, and the log's
//              length, which must stay between 1 MiB and 4 MiB;
//   line-free  printable text without CR or LF for `seconds` at the
//              program's own pace (Tick, then Sleep(50)): the rate against
//              the design limit of 10000 bytes per 50 ms, and the longest
//              time the window thread was held, which a click would wait.
//
//   stress_logscale [megabytes] [seconds]     (default 1000 and 600)
#include <string>

#include "app/AppContext.h"
#include "bench/harness/Arguments.h"
#include "bench/harness/HarnessRun.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramTransfers.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"

namespace {

constexpr long long kKeepsAtLeast = 1 << 20;
constexpr long long kHoldsAtMost = 4 << 20;

void Disconnect() {
    if (app.active) ClickButton(app.connectButton);
    PumpUntil([] { return app.active.load() == 0; }, 10000);
}

void MeasureMemory(double megabytes) {
    const auto bytes = static_cast<std::uint64_t>(megabytes * 1e6);
    StopProgramWorker();
    FastWorker worker;
    PeerListener listener;
    PeerSocket socket;
    std::string path;
    if (!ConnectProgram(listener, &socket, &path)) {
        Fail("memory: the program did not connect");
        return;
    }
    StreamSender sender(std::move(socket), TextLines(3), bytes);
    // The start: the window open, connected, the first megabyte logged.
    PumpUntil([&] { return FileSize(path) >= 1'000'000; }, 60000);
    const std::int64_t startKiB = ResidentKiB();
    ResetPeakResident();
    const double start = Now();
    long long shortest = kHoldsAtMost;
    long long longest = 0;
    double nextReport = start + 30;
    bool taken = PumpUntil(
        [&] {
            const long long length = GetWindowTextLengthA(app.logView);
            if (FileSize(path) > 3 * kHoldsAtMost) shortest = std::min(shortest, length);
            longest = std::max(longest, length);
            if (Now() >= nextReport) {
                nextReport += 30;
                PrintNote("memory: " + std::to_string(FileSize(path) / 1000000) + " MB received, resident " +
                          std::to_string(ResidentKiB() / 1024) + " MiB");
            }
            return FileSize(path) >= static_cast<long long>(bytes);
        },
        static_cast<int>(megabytes * 1000 / 0.2) + 60000);
    const double seconds = Now() - start;
    const std::int64_t endKiB = ResidentKiB();
    const std::int64_t peakKiB = PeakResidentKiB();
    sender.Stop();
    sender.Join();
    Disconnect();
    worker.Stop();
    StartProgramWorker();
    if (!taken) Fail("memory: the program did not take all bytes in time");
    PrintFigure("log_memory_received", static_cast<double>(FileSize(path)) / 1e6, "MB");
    PrintFigure("log_memory_start", static_cast<double>(startKiB) / 1024, "MiB");
    PrintFigure("log_memory_end", static_cast<double>(endKiB) / 1024, "MiB");
    PrintFigure("log_memory_growth", static_cast<double>(std::max(endKiB, peakKiB) - startKiB) / 1024, "MiB");
    PrintFigure("log_text_shortest", static_cast<double>(shortest), "bytes");
    PrintFigure("log_text_longest", static_cast<double>(longest), "bytes");
    PrintNote("memory: " + std::to_string(seconds) + " s, peak resident " + std::to_string(peakKiB / 1024) + " MiB");
    if (shortest < kKeepsAtLeast || longest > kHoldsAtMost) Fail("memory: the log left its bounds");
}

void MeasureLineFree(double seconds) {
    PeerListener listener(0, 16, 0, 1460);
    PeerSocket socket;
    std::string path;
    if (!ConnectProgram(listener, &socket, &path)) {
        Fail("line-free: the program did not connect");
        return;
    }
    // As fast as the program takes, a little ahead of it in Ethernet's
    // segments (see StreamSender).
    StreamSender sender(std::move(socket), LineFreeText(), 0, 32 * 1024, TakenInto(path));
    Pump(1000);
    TakeLongestPumpStall();
    const long long size0 = FileSize(path);
    const double t0 = Now();
    double slowest = 1e9;
    long long lastSize = size0;
    double lastAt = t0;
    double nextReport = t0 + 60;
    // The rate over each minute, and over the whole run.
    while (Now() - t0 < seconds) {
        Pump(200);
        if (Now() - lastAt >= 60 || Now() - t0 >= seconds) {
            const long long size = FileSize(path);
            slowest = std::min(slowest, static_cast<double>(size - lastSize) / (Now() - lastAt));
            lastSize = size;
            lastAt = Now();
        }
        if (Now() >= nextReport) {
            nextReport += 60;
            PrintNote("line-free: " + std::to_string(FileSize(path) / 1000) + " KB, log " +
                      std::to_string(GetWindowTextLengthA(app.logView)) + " bytes");
        }
    }
    const double t1 = Now();
    const long long size1 = FileSize(path);
    const double stall = TakeLongestPumpStall();
    sender.Stop();
    sender.Join();
    Disconnect();
    const double rate = static_cast<double>(size1 - size0) / (t1 - t0);
    PrintFigure("linefree_seconds", t1 - t0, "s");
    PrintFigure("linefree_rate", rate, "bytes/s");
    PrintFigure("linefree_vs_design", rate / kDesignBytesPerSecond, "ratio");
    PrintFigure("linefree_slowest_minute_vs_design", slowest / kDesignBytesPerSecond, "ratio");
    PrintFigure("linefree_longest_stall", stall * 1000, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = PositiveAmount(argc, argv, 1, 1000, "[megabytes] [seconds]");
    const double seconds = PositiveAmount(argc, argv, 2, 600, "[megabytes] [seconds]");
    HarnessRun run(argc, argv, static_cast<unsigned>(megabytes * 5 + seconds + 300), "log at scale");
    OpenProgramWindow();
    MeasureMemory(megabytes);
    MeasureLineFree(seconds);
    CloseProgramWindow();
    return AnyFailed() ? 1 : 0;
}
