// The time of one log append once many pieces are logged: the cost of an
// append must not grow with the log (a flat line from 1,000 to 100,000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "bench/support/StandInMainWindow.h"
#include "platform/qt/message_queue.h"

namespace {

// One log view for the whole run: it grows from one checkpoint to the next.
void EnsureLogWindow() {
    if (app.logView) return;
    OpenStandInMainWindow();
    app.logView = CreateWindowExA(
        0, "RichEdit", "",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY,
        8, 8, 570, 250, app.mainWindow, nullptr, nullptr, nullptr);
}

// What a connection logs: mostly received lines, some sent, notices and
// spacer lines, in turn.
void AppendTypicalPiece(std::int64_t n) {
    static const std::string received = "> HTTP/1.0 200 OK, line of received data with some length\r\n";
    switch (n % 8) {
        case 3: app.AppendLog("GET /index.html HTTP/1.0\r\n", Sent); break;
        case 5: app.AppendLog("Verbindung wurde vom Server beendet.", Notice); break;
        case 7: app.AppendLog(" ", Plain); break;
        default: app.AppendLog(received.c_str() + 2, Received); break;
    }
}

double firstCheckpointMicroseconds = 0;

void BM_LogAppendAfter(benchmark::State& state) {
    EnsureLogWindow();
    const std::int64_t logged = state.range(0);
    std::int64_t n = app.logSpans.GetCount();
    while (n < logged) {
        AppendTypicalPiece(n++);
        // Let the window thread paint and lay out as the message loop would.
        if (n % 64 == 0) ProcessPendingMessages(0);
    }
    ProcessPendingMessages(0);

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AppendTypicalPiece(n++);
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        ProcessPendingMessages(0);
    }
    // The median: one append, not the machine's other load.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    const double perAppend = times[times.size() / 2] * 1e6;
    if (firstCheckpointMicroseconds == 0) firstCheckpointMicroseconds = perAppend;
    state.counters["pieces"] = static_cast<double>(logged);
    state.counters["median_us"] = perAppend;
    state.counters["vs_1000"] = perAppend / firstCheckpointMicroseconds;
}

BENCHMARK(BM_LogAppendAfter)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
