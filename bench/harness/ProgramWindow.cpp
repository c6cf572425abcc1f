#include "bench/harness/ProgramWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "app/AppContext.h"
#include "bench/harness/ProcessStats.h"
#include "platform/posix/kernel_internal.h"
#include "platform/qt/message_queue.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"
#include "ui/StartUp.h"

namespace {
double longestStall = 0;
}  // namespace

void Pump(int ms) {
    const double until = Now() + ms / 1000.0;
    do {
        const double before = Now();
        ProcessPendingMessages(5);
        longestStall = std::max(longestStall, Now() - before - 0.005);
    } while (Now() < until);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const double until = Now() + timeoutMs / 1000.0;
    while (!done()) {
        if (Now() >= until) return done();
        Pump(1);
    }
    return true;
}

double TakeLongestPumpStall() { return std::exchange(longestStall, 0.0); }

void OpenProgramWindow() {
    OpenMainWindow(app, ModuleInstance());
    PumpUntil([] { return IsWindowVisible(app.mainWindow) != FALSE; }, 10000);
    Pump(50);
}

void CloseProgramWindow() {
    StopProgramWorker();
    DestroyWindow(app.mainWindow);
    Pump(10);
    EndWindowThread();
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 0)) + 1);
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

void SetWindowTextTo(HWND window, const std::string& text) { SetWindowTextA(window, text.c_str()); }

bool ClickButton(HWND button) {
    if (!PumpUntil([button] { return IsWindowEnabled(button) != FALSE; }, 10000)) return false;
    ClickButtonNow(button);
    return true;
}

void ClickButtonNow(HWND button) {
    if (auto* widget = qobject_cast<QAbstractButton*>(WidgetOf(button))) {
        widget->click();
        return;
    }
    if (IsWindowEnabled(button)) {
        SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
}

void PressCtrlReturn() {
    SendMessageA(app.inputEdit, WM_KEYDOWN, VK_CONTROL, 0);
    SendMessageA(app.inputEdit, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(app.inputEdit, WM_CHAR, '\n', 0);
    SendMessageA(app.inputEdit, WM_KEYUP, VK_RETURN, 0);
    SendMessageA(app.inputEdit, WM_KEYUP, VK_CONTROL, 0);
}

void SetTarget(const std::string& host, std::uint16_t port) {
    SetWindowTextTo(app.hostEdit, host);
    SetWindowTextTo(app.portEdit, std::to_string(port));
}

std::string StatusCaption() { return WindowText(app.statusGroup); }

std::string CurrentStreamPath() {
    std::lock_guard<std::mutex> lock(app.streamLock);
    return app.streamPath;
}

std::string WaitNewStreamPath(const std::string& before, int timeoutMs) {
    PumpUntil([&] { return CurrentStreamPath() != before; }, timeoutMs);
    return CurrentStreamPath();
}

std::vector<std::string> AnswerMessageBoxes() {
    std::vector<std::string> texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible()) continue;
        texts.push_back(box->text().toStdString());
        QAbstractButton* answer = box->button(QMessageBox::No);
        if (!answer) answer = box->button(QMessageBox::Ok);
        if (!answer) answer = box->escapeButton();
        if (answer) {
            answer->click();
        } else {
            box->reject();
        }
    }
    return texts;
}

MessageBoxAnswerer::MessageBoxAnswerer(int intervalMs) : timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, [this] {
        for (std::string& text : AnswerMessageBoxes()) texts_.push_back(std::move(text));
    });
    timer_->start(intervalMs);
}

MessageBoxAnswerer::~MessageBoxAnswerer() { delete timer_; }

void StopProgramWorker() {
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        app.StopWorker();
        stopped = true;
    });
    PumpUntil([&] { return stopped.load(); }, 60000);
    stopper.join();
}

void StartProgramWorker() {
    app.workerRunning = 1;
    app.workerThread = CreateThread(nullptr, 0, WorkerThread, nullptr, 0, nullptr);
}

FastWorker::FastWorker(int pauseUs) {
    app.workerRunning = 1;
    thread_ = std::thread([this, pauseUs] {
        while (!stop_) {
            if (pause_) {
                paused_ = true;
                usleep(1000);
                continue;
            }
            paused_ = false;
            tickStart_ = Now();
            app.Tick();
            tickStart_ = 0;
            ++ticks_;
            if (pauseUs > 0) usleep(static_cast<useconds_t>(pauseUs));
        }
        ended_ = true;
    });
}

FastWorker::~FastWorker() { Stop(); }

void FastWorker::Stop() {
    stop_ = true;
    if (!thread_.joinable()) return;
    PumpUntil([this] { return ended_.load(); }, 120000);
    thread_.join();
}

void FastWorker::Pause() {
    pause_ = true;
    PumpUntil([this] { return paused_.load() || ended_.load(); }, 120000);
}

void FastWorker::Resume() {
    pause_ = false;
    paused_ = false;
}

double FastWorker::CurrentTickSeconds() const {
    const double start = tickStart_;
    return start == 0 ? 0 : Now() - start;
}
