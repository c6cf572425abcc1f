// The program itself with a watcher for the benchmarks: the same start as
// the program's own entry (Qt's application object, then WinMain with its
// message loop), plus an event filter that notes when the main window is
// first shown on the screen.
//
//   kestrune_probe startup <launch time, CLOCK_MONOTONIC ns>
//       prints "figure startup_ms <ms>" from the launch to the first expose
//       of the main window, then closes the window.
//   kestrune_probe connect <port>
//       once shown, types 127.0.0.1 and the port into the fields and clicks
//       "Verbinden", as a user does; prints "connected" when the status says
//       so, then runs untouched until it is ended.
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppContext.h"
#include "bench/harness/ProgramWindow.h"
#include "platform/posix/kernel_internal.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

namespace {

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class ShownWatcher : public QObject {
public:
    ShownWatcher(std::string mode, long long argument) : mode_(std::move(mode)), argument_(argument) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!shown_ && event->type() == QEvent::Expose && IsMainWindow(watched)) {
            shown_ = true;
            const long long at = MonotonicNanoseconds();
            // Off the event's own handling: the window may not be touched
            // from inside its expose.
            QTimer::singleShot(0, [this, at] { OnShown(at); });
        }
        return false;
    }

private:
    static bool IsMainWindow(QObject* watched) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !app.mainWindow) return false;
        QWidget* widget = WidgetOf(app.mainWindow);
        return widget && widget->windowHandle() == window && window->isExposed();
    }

    void OnShown(long long at) {
        qApp->removeEventFilter(this);
        if (mode_ == "startup") {
            std::printf("figure startup_ms %.3f ms\n", static_cast<double>(at - argument_) / 1e6);
            std::fflush(stdout);
            PostMessageA(app.mainWindow, WM_CLOSE, 0, 0);
            return;
        }
        SetTarget("127.0.0.1", static_cast<std::uint16_t>(argument_));
        ClickButton(app.connectButton);
        // Polled only until the connection is up, then the program runs on
        // with nothing of the probe left in its loop.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll] {
            if (StatusCaption() != "Status : Verbindung aufgebaut") return;
            poll->stop();
            poll->deleteLater();
            std::printf("connected\n");
            std::fflush(stdout);
        });
        poll->start(20);
    }

    std::string mode_;
    long long argument_;
    bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "startup") != 0 && std::strcmp(argv[1], "connect") != 0)) {
        std::fprintf(stderr, "usage: %s startup <launch ns> | connect <port>\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const long long argument = std::atoll(argv[2]);
    int result = 0;
    {
        QApplication application(argc, argv);
        ShownWatcher watcher(mode, argument);
        application.installEventFilter(&watcher);
        char commandLine[] = "";
        result = WinMain(ModuleInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
        EndWindowThread();
    }
    return result == 1 ? 0 : 1;
}
