// Receive and file-send rates against the design limit of 10000 bytes per
// 50 ms worker period, measured in the program's real main window with its
// real worker loop (Tick, then Sleep(50)) and a log filled with 100,000
// pieces, so at its limit (it drops its oldest lines as it goes). The peer
// on 127.0.0.1 sends as fast as the connection takes, or reads everything
// the program sends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "bench/harness/HarnessRun.h"
#include "bench/harness/LogFill.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramTransfers.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"

namespace {

constexpr int kLogPieces = 100000;
constexpr double kWarmUpSeconds = 1.0;
constexpr double kReceiveSeconds = 10.0;
constexpr std::size_t kSendFileBytes = 2'000'000;
constexpr std::uint64_t kPeerLead = 32 * 1024;
constexpr int kPeerSegment = 1460;

void MeasureReceive(double sleepSeconds) {
    PeerListener listener(0, 16, 0, kPeerSegment);
    PeerSocket socket;
    std::string path;
    if (!ConnectProgram(listener, &socket, &path)) {
        Fail("receive: the program did not connect to the peer");
        return;
    }
    // As fast as the program takes, a little ahead of it in Ethernet's
    // segments: its socket always holds more than a tick's bytes (see
    // StreamSender).
    StreamSender sender(std::move(socket), TextLines(7), 0, kPeerLead, TakenInto(path));
    Pump(static_cast<int>(kWarmUpSeconds * 1000));

    const pid_t self = getpid();
    const pid_t windowThread = CurrentThreadId();
    const long long size0 = FileSize(path);
    const double cpu0 = ProcessCpuSeconds(self);
    const double windowCpu0 = ThreadCpuSeconds(windowThread);
    const double t0 = Now();
    TakeLongestPumpStall();
    Pump(static_cast<int>(kReceiveSeconds * 1000));
    const double t1 = Now();
    const long long size1 = FileSize(path);
    const double cpu = ProcessCpuSeconds(self) - cpu0;
    const double windowCpu = ThreadCpuSeconds(windowThread) - windowCpu0;
    // The peer sends faster than the program takes, so each tick takes its
    // whole 10000 bytes (the log drops its oldest pieces, so its count of
    // pieces does not tell the ticks).
    const long long pieces = (size1 - size0) / 10000;
    const double stall = TakeLongestPumpStall();

    sender.Stop();
    sender.Join();
    DisconnectProgram();

    const double rate = static_cast<double>(size1 - size0) / (t1 - t0);
    const double ticks = pieces > 0 ? pieces : 1;
    const double period = (t1 - t0) / ticks;
    PrintFigure("receive_rate", rate, "bytes/s");
    PrintFigure("receive_vs_design", rate / kDesignBytesPerSecond, "ratio");
    PrintFigure("receive_period", period * 1000, "ms");
    PrintFigure("receive_tick_cost", (period - sleepSeconds) * 1000, "ms");
    PrintNote("receive: " + std::to_string(size1 - size0) + " bytes in " + std::to_string(t1 - t0) + " s, " +
              std::to_string(pieces) + " ticks; CPU " + std::to_string(cpu / (t1 - t0) * 100) +
              " % of a core (window thread " + std::to_string(windowCpu / (t1 - t0) * 100) +
              " %); longest window-thread stall " + std::to_string(stall * 1000) + " ms");
    if (sender.Failed()) PrintNote("receive: the peer's sending ended early");
}

void MeasureFileSend() {
    const double rate = SendFileThroughProgram(kSendFileBytes);
    if (rate <= 0) return;
    PrintFigure("file_send_rate", rate, "bytes/s");
    PrintFigure("file_send_vs_design", rate / kDesignBytesPerSecond, "ratio");
}

}  // namespace

int main(int argc, char** argv) {
    HarnessRun run(argc, argv, 600, "transfer rates");
    OpenProgramWindow();
    FillLog(kLogPieces);
    const double sleepSeconds = MeasureSleepSeconds();
    PrintFigure("worker_sleep_50", sleepSeconds * 1000, "ms");
    MeasureReceive(sleepSeconds);
    MeasureFileSend();
    CloseProgramWindow();
    return AnyFailed() ? 1 : 0;
}
