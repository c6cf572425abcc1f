#include "tests/support/Pump.h"

#include <QElapsedTimer>
#include <QThread>

#include "platform/qt/window_internal.h"

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return done();
        ProcessPendingMessages(5);
        QThread::usleep(200);
    }
    return true;
}

void PumpFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        ProcessPendingMessages(5);
        QThread::usleep(200);
    }
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return done();
        QThread::usleep(200);
    }
    return true;
}
