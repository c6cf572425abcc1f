// No leaks across many connections: connect and "Trennen" as a client,
// then start the own server, let a peer connect and press "Trennen", many
// times each. The open descriptors must be the same before and after; the
// growth of resident memory is set against that of the log, which keeps
// every notice (the log is never shortened): the same notices appended
// without connecting show what the log alone costs.
//
//   stress_cycles [cycles]     (default 1000 of each kind)
#include <algorithm>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "bench/harness/Arguments.h"
#include "bench/harness/HarnessRun.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"

namespace {

constexpr int kWarmUpCycles = 20;

struct Reading {
    std::vector<std::string> descriptorList;
    int descriptors;
    std::int64_t residentKiB;
    int logLength;
    std::int32_t pieces;
};

Reading Read() {
    Pump(20);
    return {OpenDescriptors(), ProgramDescriptorCount(), ResidentKiB(), GetWindowTextLengthA(app.logView),
            app.logSpans.GetCount()};
}

bool ClientCycle(PeerListener& listener) {
    ClickButton(app.connectButton);
    if (!PumpUntil([] { return StatusCaption() == "Status : Verbindung aufgebaut"; }, 10000)) return false;
    PeerSocket peer = listener.Accept(5000);
    if (!peer.valid()) return false;
    ClickButton(app.connectButton);  // "Trennen"
    if (app.active) return false;
    return peer.WaitClosedByOther(5000);
}

bool ServerCycle(std::uint16_t port) {
    ClickButton(app.serverButton);
    if (!PumpUntil([] { return StatusCaption() == "Status : Server läuft"; }, 10000)) return false;
    PeerSocket peer = PeerSocket::ConnectTo(port);
    if (!peer.valid()) return false;
    if (!PumpUntil([] { return app.peerAccepted.load() != 0; }, 10000)) return false;
    ClickButton(app.serverButton);  // up: the server button disconnects
    if (app.active) return false;
    return peer.WaitClosedByOther(5000);
}

// The log's share: the pieces that the cycles logged, appended again.
std::int64_t LogOnlyGrowthKiB(const std::vector<std::string>& notices) {
    const std::int64_t before = Read().residentKiB;
    for (const std::string& notice : notices) app.AppendLog(notice.c_str(), Notice);
    return Read().residentKiB - before;
}

// The notices the cycles logged, read back from the log's last lines.
std::vector<std::string> LastNotices(int count) {
    const std::string text = WindowText(app.logView);
    std::vector<std::string> notices;
    std::size_t end = text.size();
    while (static_cast<int>(notices.size()) < count && end > 0) {
        const std::size_t start = text.rfind("\r\n", end - 3);
        const std::size_t from = start == std::string::npos ? 0 : start + 2;
        std::string line = text.substr(from, end - from);
        if (line.size() >= 4 && line.compare(0, 2, "! ") == 0) notices.push_back(line.substr(2, line.size() - 4));
        if (start == std::string::npos) break;
        end = start + 2;
    }
    return notices;
}

void PrintDescriptorChange(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    for (const std::string& d : before) {
        if (std::find(after.begin(), after.end(), d) == after.end()) PrintNote("gone: " + d);
    }
    for (const std::string& d : after) {
        if (std::find(before.begin(), before.end(), d) == before.end()) PrintNote("new: " + d);
    }
}

template <typename Cycle>
void RunCycles(FastWorker& worker, const std::string& kind, int cycles, Cycle cycle) {
    for (int i = 0; i < kWarmUpCycles; ++i) {
        if (!cycle()) {
            Fail(kind + ": warm-up cycle " + std::to_string(i) + " failed (" + StatusCaption() + ")");
            return;
        }
    }
    // Read between ticks: a Tick in flight may still hold a socket that
    // "Trennen" has just closed.
    worker.Pause();
    const Reading before = Read();
    worker.Resume();
    const double start = Now();
    for (int i = 0; i < cycles; ++i) {
        if (!cycle()) {
            Fail(kind + ": cycle " + std::to_string(i) + " failed (" + StatusCaption() + ")");
            return;
        }
    }
    const double seconds = Now() - start;
    worker.Pause();
    const Reading after = Read();
    worker.Resume();
    const std::int64_t growth = after.residentKiB - before.residentKiB;
    const std::int64_t logOnly = LogOnlyGrowthKiB(LastNotices(after.pieces - before.pieces));

    PrintFigure(kind + "_cycles", cycles, "cycles");
    PrintFigure(kind + "_descriptors_before", before.descriptors, "fds");
    PrintFigure(kind + "_descriptors_after", after.descriptors, "fds");
    PrintFigure(kind + "_resident_growth", static_cast<double>(growth), "KiB");
    PrintFigure(kind + "_log_only_growth", static_cast<double>(logOnly), "KiB");
    PrintNote(kind + ": " + std::to_string(cycles) + " cycles in " + std::to_string(seconds) + " s; log grew by " +
              std::to_string(after.logLength - before.logLength) + " characters in " +
              std::to_string(after.pieces - before.pieces) +
              " pieces; the same pieces logged alone: " + std::to_string(logOnly) + " KiB");
    if (after.descriptors != before.descriptors) {
        Fail(kind + ": open descriptors " + std::to_string(before.descriptors) + " before, " +
             std::to_string(after.descriptors) + " after");
        PrintDescriptorChange(before.descriptorList, after.descriptorList);
    }
    // Memory beyond what the log itself takes, with room for the
    // allocator's slack: more than a page per cycle is a leak.
    if (growth - logOnly > std::max<std::int64_t>(1024, cycles * 4)) {
        Fail(kind + ": resident memory grew by " + std::to_string(growth) + " KiB, the log alone takes " +
             std::to_string(logOnly) + " KiB");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = PositiveCount(argc, argv, 1, 1000, "[cycles]");
    HarnessRun run(argc, argv, static_cast<unsigned>(120 + cycles), "connection cycles");
    OpenProgramWindow();
    // Ticks back to back: a cycle then waits for no 50 ms period.
    StopProgramWorker();
    {
        FastWorker worker(100);
        PeerListener listener;
        SetTarget("127.0.0.1", listener.port());
        RunCycles(worker, "client", cycles, [&] { return ClientCycle(listener); });
        const std::uint16_t port = FreeLoopbackPort();
        SetTarget("127.0.0.1", port);
        RunCycles(worker, "server", cycles, [&] { return ServerCycle(port); });
        worker.Stop();
    }
    CloseProgramWindow();
    return AnyFailed() ? 1 : 0;
}
