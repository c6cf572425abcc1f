// The transfer rates where users run the program: its real main window on
// the display QT_QPA_PLATFORM names (script/bench: xcb on Xvfb), its real
// worker (Tick, then Sleep(50)), the log at its limit, and a peer on
// 127.0.0.1 that sends flat out (the kernel's own segments, nothing paced)
// or reads everything the program sends. The network is whatever this
// process sees: script/bench runs it once on the machine's loopback and once
// in a private network namespace whose loopback has a 1500-byte MTU; label
// names the figures.
//
// Beside each rate: the share of ticks whose receive took less than its
// 10000 bytes or found nothing, the tick's cost split into the worker's own
// work, the hand-off and the window thread's work for the piece (and its
// paints: after the hand-off, or inside it where the worker waits), how long
// the window took to answer the window manager's ping (every 20 ms) and the
// resident memory before and after.
//
//   bench_user_path <label> [seconds per receive case, default 20]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QEvent>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "bench/harness/HarnessRun.h"
#include "bench/harness/LogFill.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramTransfers.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"
#include "bench/harness/WindowManagerPing.h"

namespace {

constexpr int kReceiveMax = 10000;
constexpr int kLogPieces = 100000;
constexpr double kWarmUpSeconds = 2.0;
constexpr std::size_t kSendFileBytes = 3'000'000;
constexpr int kPingIntervalMs = 20;

std::string label;
// How long each receive case is measured.
double measureSeconds = 20.0;

std::string Name(const std::string& what) { return "userpath_" + label + "_" + what; }

// One hand-off of data to the window thread, as the main window handled it.
struct Handled {
    double start;
    double end;
    std::int32_t bytes;
};

// Watches the main window's handling of UM_APPEND_TRANSFER (window thread
// only: the procedure runs there, and so does the reading).
WNDPROC programProcedure = nullptr;
std::vector<Handled> handled;
std::int32_t lastTotal[2] = {0, 0};
bool inHandOff = false;

// Counts the paints of the window thread, and those among them that ran
// inside a hand-off, where the worker waits for them.
class PaintCounter : public QObject {
public:
    long long paints = 0;
    long long paintsInHandOff = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (inHandOff) ++paintsInHandOff;
        }
        return false;
    }
};
PaintCounter paintCounter;

LRESULT CALLBACK WatchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_APPEND_TRANSFER || lParam == 0) {
        return CallWindowProcA(programProcedure, window, message, wParam, lParam);
    }
    const auto* piece = reinterpret_cast<const TransferPiece*>(lParam);
    const double start = Now();
    inHandOff = true;
    const LRESULT result = CallWindowProcA(programProcedure, window, message, wParam, lParam);
    inHandOff = false;
    const int side = piece->kind == Received ? 0 : 1;
    handled.push_back({start, Now(), piece->total - lastTotal[side]});
    lastTotal[side] = piece->total;
    return result;
}

void WatchHandOffs() {
    handled.reserve(1 << 16);
    qApp->installEventFilter(&paintCounter);
    programProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(app.mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchingProcedure)));
}

std::set<pid_t> ThreadIds() {
    std::set<pid_t> ids;
    for (const ThreadCpu& thread : ThreadCpuOf(getpid())) ids.insert(thread.tid);
    return ids;
}

// Sleep(50) measured again and again on a thread of its own while the
// worker runs: what the worker's own sleep lasts under the same load.
class SleepGauge {
public:
    SleepGauge()
        : thread_([this] {
              while (!stop_) {
                  const double before = Now();
                  Sleep(50);
                  total_ += Now() - before;
                  ++rounds_;
              }
          }) {}
    // Ends the measuring; the mean in seconds.
    double Stop() {
        stop_ = true;
        thread_.join();
        return rounds_ > 0 ? total_ / rounds_ : 0.050;
    }

private:
    std::atomic<bool> stop_{false};
    double total_ = 0;
    int rounds_ = 0;
    std::thread thread_;
};

// The program's worker started anew, so that its kernel thread id is known.
pid_t RestartWorker() {
    StopProgramWorker();
    const std::set<pid_t> before = ThreadIds();
    StartProgramWorker();
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (pid_t id : ThreadIds()) {
            if (!before.count(id)) return id;
        }
        usleep(1000);
    }
    return 0;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The ticks between the first and the last hand-off: each hand-off is one
// tick's receive; a gap of about n periods holds n - 1 ticks that received
// nothing.
struct TickCount {
    long long receives = 0;
    long long shortReceives = 0;
    long long emptyTicks = 0;
    double seconds = 0;
    double windowSeconds = 0;
};

TickCount CountTicks(std::size_t from, std::size_t to) {
    TickCount count;
    if (to <= from + 1) return count;
    std::vector<double> gaps;
    for (std::size_t i = from + 1; i < to; ++i) gaps.push_back(handled[i].start - handled[i - 1].start);
    const double period = Median(gaps);
    for (double gap : gaps) count.emptyTicks += std::max(0LL, std::llround(gap / period) - 1);
    for (std::size_t i = from + 1; i < to; ++i) {
        ++count.receives;
        if (handled[i].bytes < kReceiveMax) ++count.shortReceives;
        count.windowSeconds += handled[i].end - handled[i].start;
    }
    count.seconds = handled[to - 1].start - handled[from].start;
    return count;
}

void MeasureReceive(const std::string& kind, ByteSource source, pid_t worker) {
    PeerListener listener;
    PeerSocket socket;
    std::string path;
    if (!ConnectProgram(listener, &socket, &path)) {
        Fail(kind + ": the program did not connect to the peer");
        return;
    }
    StreamSender sender(std::move(socket), std::move(source), 0);
    Pump(static_cast<int>(kWarmUpSeconds * 1000));

    const std::int64_t memory0 = ResidentKiB();
    const long long size0 = FileSize(path);
    const double workerCpu0 = ThreadCpuSeconds(worker);
    const double windowCpu0 = ThreadCpuSeconds(getpid());
    const long long paints0 = paintCounter.paints;
    const long long paintsInHandOff0 = paintCounter.paintsInHandOff;
    const double t0 = Now();
    const std::size_t first = handled.size();
    WindowManagerPing ping(app.mainWindow, kPingIntervalMs);
    SleepGauge sleep;
    Pump(static_cast<int>(measureSeconds * 1000));
    const double sleepSeconds = sleep.Stop();
    // Stopped while the window thread still answers its last ping.
    std::vector<double> answers;
    std::thread stopper([&] { answers = ping.Stop(); });
    PumpUntil([&] { return !answers.empty() || !ping.Available(); }, 5000);
    stopper.join();
    const std::size_t last = handled.size();
    const double t1 = Now();
    const long long size1 = FileSize(path);
    const double workerCpu = ThreadCpuSeconds(worker) - workerCpu0;
    const double windowCpu = ThreadCpuSeconds(getpid()) - windowCpu0;
    const long long paints = paintCounter.paints - paints0;
    const long long paintsInHandOff = paintCounter.paintsInHandOff - paintsInHandOff0;
    const std::int64_t memory1 = ResidentKiB();
    sender.Stop();
    sender.Join();
    DisconnectProgram();

    const TickCount ticks = CountTicks(first, last);
    const double allTicks = std::max(1LL, ticks.receives + ticks.emptyTicks);
    const double rate = static_cast<double>(size1 - size0) / (t1 - t0);
    const double period = ticks.seconds / allTicks;
    const double tickCost = period - sleepSeconds;
    const double workerOwn = workerCpu / (t1 - t0) * period;
    const double window = ticks.windowSeconds / allTicks;
    PrintFigure(Name(kind + "_receive_vs_design"), rate / kDesignBytesPerSecond, "ratio");
    PrintFigure(Name(kind + "_worker_sleep_50"), sleepSeconds * 1000, "ms");
    PrintFigure(Name(kind + "_short_receives"), ticks.shortReceives / allTicks * 100, "%");
    PrintFigure(Name(kind + "_empty_ticks"), ticks.emptyTicks / allTicks * 100, "%");
    PrintFigure(Name(kind + "_tick_cost"), tickCost * 1000, "ms");
    PrintFigure(Name(kind + "_tick_worker"), workerOwn * 1000, "ms");
    PrintFigure(Name(kind + "_tick_handoff"), (tickCost - workerOwn - window) * 1000, "ms");
    PrintFigure(Name(kind + "_tick_window"), window * 1000, "ms");
    // The window thread's other work per tick (the paints among it), while
    // the worker sleeps.
    PrintFigure(Name(kind + "_window_outside_handoff"), (windowCpu / (t1 - t0) * period - window) * 1000, "ms");
    PrintFigure(Name(kind + "_paints_in_handoff"), static_cast<double>(paintsInHandOff), "paints");
    if (ping.Available()) {
        PrintFigure(Name(kind + "_answer_p99"), Percentile(answers, 99), "ms");
    } else {
        PrintNote(kind + ": not on an X display, so no window manager's ping");
    }
    PrintFigure(Name(kind + "_memory_growth"), static_cast<double>(memory1 - memory0) / 1024, "MiB");
    PrintNote(label + " " + kind + ": " + std::to_string(size1 - size0) + " bytes in " + std::to_string(t1 - t0) +
              " s (" + std::to_string(rate) + " B/s); " + std::to_string(ticks.receives) + " receives, " +
              std::to_string(ticks.emptyTicks) + " empty ticks, period " + std::to_string(period * 1000) + " ms; " +
              std::to_string(paints) + " paints, " + std::to_string(answers.size()) + " pings, answered within " +
              std::to_string(answers.empty() ? 0.0 : answers.back()) + " ms at most; resident " +
              std::to_string(memory0 / 1024.0) + " -> " + std::to_string(memory1 / 1024.0) + " MiB");
    if (sender.Failed()) PrintNote(kind + ": the peer's sending ended early");
}

void MeasureFileSend() {
    const std::size_t first = handled.size();
    SleepGauge sleep;
    const double rate = SendFileThroughProgram(kSendFileBytes);
    const double sleepSeconds = sleep.Stop();
    if (rate <= 0) return;
    const TickCount ticks = CountTicks(first, handled.size());
    const double pieces = static_cast<double>(std::max(1LL, ticks.receives));
    PrintFigure(Name("file_send_vs_design"), rate / kDesignBytesPerSecond, "ratio");
    PrintFigure(Name("file_send_tick_cost"), (ticks.seconds / pieces - sleepSeconds) * 1000, "ms");
    PrintFigure(Name("file_send_tick_window"), ticks.windowSeconds / pieces * 1000, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <label> [seconds]\n", argv[0]);
        return 2;
    }
    label = argv[1];
    if (argc == 3) measureSeconds = std::max(1.0, std::atof(argv[2]));
    HarnessRun run(argc, argv, 600, "user's path (" + label + ")");
    OpenProgramWindow();
    FillLog(kLogPieces);
    WatchHandOffs();
    const pid_t worker = RestartWorker();
    if (worker == 0) Fail("the worker's thread was not found");
    MeasureReceive("lines", TextLines(7), worker);
    MeasureReceive("linefree", LineFreeText(), worker);
    MeasureFileSend();
    CloseProgramWindow();
    return AnyFailed() ? 1 : 0;
}
