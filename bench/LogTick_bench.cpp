// What one worker tick's log work costs: appending the 10000 bytes one tick
// receives, as lines (40 to 100 characters) or as data without line breaks,
// into a log that holds little yet and into one at its limit, where each
// append may drop the oldest text. The mean counts the trims in; the paint
// that follows (the window thread's, while the worker sleeps) is timed apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "bench/support/StandInMainWindow.h"
#include "bench/support/TickBytes.h"
#include "platform/qt/message_queue.h"

namespace {

// A fresh main window and log view, as the program creates them.
void OpenFreshLog() {
    if (app.mainWindow) DestroyWindow(app.mainWindow);
    ProcessPendingMessages(0);
    app.logSpans.RemoveFirst(app.logSpans.GetCount());
    app.formattedSpans = 0;
    app.formattedEnd = 0;
    OpenStandInMainWindow();
    app.logView = CreateWindowExA(0, "RichEdit", "",
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                      ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY,
                                  8, 134, 576, 200, app.mainWindow, nullptr, nullptr, nullptr);
    ProcessPendingMessages(0);
}

void BM_LogTick(benchmark::State& state) {
    const bool lines = state.range(0) == 0;
    const auto filled = static_cast<std::size_t>(state.range(1));
    OpenFreshLog();
    std::uint64_t seed = 7;
    for (std::size_t appended = 0; appended < filled; appended += kTickBytes) {
        app.AppendLog(NextTick(lines, seed).c_str(), Received);
        ProcessPendingMessages(0);
    }
    std::vector<double> appends;
    std::vector<double> paints;
    for (auto _ : state) {
        const std::string tick = NextTick(lines, seed);
        const auto start = std::chrono::steady_clock::now();
        app.AppendLog(tick.c_str(), Received);
        const auto appended = std::chrono::steady_clock::now();
        ProcessPendingMessages(0);
        const auto painted = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(appended - start).count();
        state.SetIterationTime(seconds);
        appends.push_back(seconds);
        paints.push_back(std::chrono::duration<double>(painted - appended).count());
    }
    const double mean = std::accumulate(appends.begin(), appends.end(), 0.0) / static_cast<double>(appends.size());
    const double worst = *std::max_element(appends.begin(), appends.end());
    const double worstPaint = *std::max_element(paints.begin(), paints.end());
    const double meanPaint = std::accumulate(paints.begin(), paints.end(), 0.0) / static_cast<double>(paints.size());
    state.counters["mean_us"] = mean * 1e6;
    state.counters["max_us"] = worst * 1e6;
    state.counters["paint_mean_us"] = meanPaint * 1e6;
    state.counters["paint_max_us"] = worstPaint * 1e6;
    state.counters["log_bytes"] = GetWindowTextLengthA(app.logView);
}

// Lines and line-free data; a log of 100 KB (150 ticks keep it below its
// limit) and one at its limit (2.5 MB appended before, so the oldest text
// is dropped as the run goes on: 600 ticks take about ten trims into the
// mean, which a few trims more or less would sway).
BENCHMARK(BM_LogTick)
    ->Args({0, 100'000})
    ->Args({1, 100'000})
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogTick)
    ->Args({0, 2'500'000})
    ->Args({1, 2'500'000})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
