#include "tests/support/WindowThreadSteps.h"

#include <QCoreApplication>
#include <QTimer>

void RepeatOnWindowThread(std::function<bool()> step, int intervalMs) {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        if (!step()) return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(intervalMs);
}
