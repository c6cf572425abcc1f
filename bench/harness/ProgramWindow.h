// The program's real main window opened inside a benchmark or stress
// program: the process's main thread is the window thread, as in the
// program, and drives it by handling its messages while the worker runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system.h"

// Opens the main window as WinMain does (window, controls, the worker
// thread with its 50 ms period) and waits until it is shown.
void OpenProgramWindow();
// Ends what OpenProgramWindow started as the program's exit does: the
// worker stopped while the window thread still serves it, then the window
// thread's end.
void CloseProgramWindow();

// Handles the window thread's messages and the calls handed over by other
// threads for about ms, or until done() holds (at most timeoutMs).
void Pump(int ms);
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
// The longest single wait of the window thread seen by Pump since the last
// call: how long a click or a key would have waited, in seconds.
double TakeLongestPumpStall();

std::string WindowText(HWND window);
void SetWindowTextTo(HWND window, const std::string& text);
// A click on a push button, as the user makes it once the button takes
// clicks: the program disables the connection buttons during an attempt,
// so this waits (up to 10 s) until the button is enabled. False when it
// stayed disabled.
bool ClickButton(HWND button);
// The same click at once: nothing happens when the button is disabled, as
// for a user.
void ClickButtonNow(HWND button);
// Ctrl+Return in the input editor, key by key as the keyboard sends it.
void PressCtrlReturn();
// The server and port fields.
void SetTarget(const std::string& host, std::uint16_t port);
std::string StatusCaption();
// The current stream file's name; and the name of the next one, once the
// program has named it (it does so after the connection is up).
std::string CurrentStreamPath();
std::string WaitNewStreamPath(const std::string& before, int timeoutMs = 10000);

// Closes every open message box as a user would (No where it asks, else
// OK) and returns the texts they showed.
std::vector<std::string> AnswerMessageBoxes();
// Answers message boxes as they appear (also inside the loop of a modal
// one), every intervalMs, while the object lives; counts them.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(int intervalMs = 50);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
    class QTimer* timer_;
};

// Stops the program's own worker (to drive Tick another way); waits while
// serving its window calls.
void StopProgramWorker();
// Starts the program's worker routine (Tick, then 50 ms) again.
void StartProgramWorker();

// Tick on a thread of its own without the worker's 50 ms sleep (pauseUs
// microseconds between ticks instead), for runs whose volume would take
// far too long at the program's pace. Only one worker may run at a time.
class FastWorker {
public:
    explicit FastWorker(int pauseUs = 0);
    ~FastWorker();
    FastWorker(const FastWorker&) = delete;
    FastWorker& operator=(const FastWorker&) = delete;
    // Ends the loop after its current Tick; serves the window calls of that
    // Tick meanwhile.
    void Stop();
    // Holds the loop between two ticks (serving the window calls of the
    // current one meanwhile), for readings that no Tick in flight may blur;
    // Resume lets it go on.
    void Pause();
    void Resume();
    std::uint64_t Ticks() const { return ticks_; }
    // Seconds since the current Tick began, 0 between ticks.
    double CurrentTickSeconds() const;

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> pause_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> ended_{false};
    std::atomic<std::uint64_t> ticks_{0};
    std::atomic<double> tickStart_{0};
    std::thread thread_;
};
