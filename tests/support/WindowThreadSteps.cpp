#include "tests/support/WindowThreadSteps.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

void RepeatOnWindowThread(std::function<bool()> step, int intervalMs) {
    RepeatOnWindowThreadFor(kWindowStepDeadlineMs, std::move(step), intervalMs);
}

void RepeatOnWindowThreadFor(int timeoutMs, std::function<bool()> step, int intervalMs) {
    auto* timer = new QTimer(QCoreApplication::instance());
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QElapsedTimer started;
    started.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, test, started, timeoutMs, step = std::move(step)] {
        const bool sameTest = testing::UnitTest::GetInstance()->current_test_info() == test;
        if (sameTest && step()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (sameTest && started.elapsed() <= timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        if (!sameTest) return;
        ADD_FAILURE() << "a step on the window thread was not done within " << timeoutMs
                      << " ms (the dialog it waits for did not show or did not close); open dialogs are closed";
        CloseOpenDialogs();
    });
    timer->start(intervalMs);
}
