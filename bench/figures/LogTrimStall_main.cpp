// The log at its limit, on either system: the program's main window fills
// its log with a tick's 10000 bytes at a time (lines of 40 to 100
// characters, or data without line breaks) up to the limit, then appends
// on, each append dropping the oldest text as it must. Printed per kind of
// data: the longest time the window thread was held by one append and the
// paint after it (the longest stall a user sees), and the mean append.
// Built for Windows too (script/bench windows makes a zip of it), so the
// figures can be taken on the system's own rich edit.
//
//   bench_log_trim [ticks] [lines|no_breaks]
//       ticks appended at the limit (default 300), and one kind of data
//       only (default both; under Wine data without line breaks takes
//       minutes: every edit of its one long line costs in proportion to it)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/AppContext.h"
#include "bench/support/TickBytes.h"
#include "ui/StartUp.h"

namespace {

constexpr std::size_t kFillBytes = 2200000;  // past the limit: trims from the first append on

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

void Figure(const char* name, double value, const char* unit) {
    std::printf("figure %s %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

constexpr UINT kPumped = WM_USER + 100;  // not one of the main window's own

// The window thread's pending work: the log view's paint (at once on
// Windows, where a paint waits for an empty queue; from the event loop in
// the Qt layer), then every message queued before a marker of our own.
void Pump() {
    UpdateWindow(app.logView);
    PostMessageA(app.mainWindow, kPumped, 0, 0);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == kPumped && message.hwnd == app.mainWindow) return;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Empties the log and its records, as a fresh main window has them.
void ClearLog() {
    SetWindowTextA(app.logView, "");
    app.logSpans.RemoveFirst(app.logSpans.GetCount());
    app.formattedSpans = 0;
    app.formattedEnd = 0;
    Pump();
}

void Run(bool lines, int ticks) {
    const char* kind = lines ? "lines" : "no_breaks";
    ClearLog();
    std::uint64_t seed = 7;
    for (std::size_t filled = 0; filled < kFillBytes; filled += kTickBytes) {
        app.AppendLog(NextTick(lines, seed).c_str(), Received);
        Pump();
    }
    double longest = 0;
    double longestAppend = 0;
    double total = 0;
    int trims = 0;
    int over = 0;  // stalls of 200 ms or more
    for (int i = 0; i < ticks; ++i) {
        const std::string tick = NextTick(lines, seed);
        const int spansBefore = app.logSpans.GetCount();
        const auto start = Clock::now();
        app.AppendLog(tick.c_str(), Received);
        const auto appended = Clock::now();
        Pump();
        const auto painted = Clock::now();
        if (app.logSpans.GetCount() <= spansBefore) ++trims;
        longest = std::max(longest, Milliseconds(painted - start));
        if (Milliseconds(painted - start) >= 200) {
            ++over;
            std::printf("%s: append %d held the window %.0f ms\n", kind, i, Milliseconds(painted - start));
        }
        longestAppend = std::max(longestAppend, Milliseconds(appended - start));
        total += Milliseconds(appended - start);
    }
    std::printf("%s: %d appends of %zu bytes at the limit, %d of them dropped spans; log %d bytes\n", kind, ticks,
                kTickBytes, trims, GetWindowTextLengthA(app.logView));
    Figure((std::string("log_trim_") + kind + "_longest_stall").c_str(), longest, "ms");
    Figure((std::string("log_trim_") + kind + "_longest_append").c_str(), longestAppend, "ms");
    Figure((std::string("log_trim_") + kind + "_stalls_of_200ms").c_str(), over, "appends");
    Figure((std::string("log_trim_") + kind + "_mean_append").c_str(), total / ticks, "ms");
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    int ticks = 0;
    char only[16] = "";
    if (commandLine) std::sscanf(commandLine, "%d %15s", &ticks, only);
    if (ticks <= 0) ticks = 300;
    const std::string kind = only;
    OpenMainWindow(app, instance);
    Pump();
    if (kind != "no_breaks") Run(true, ticks);
    if (kind != "lines") Run(false, ticks);
    DestroyWindow(app.mainWindow);
    Pump();
    return 0;
}
