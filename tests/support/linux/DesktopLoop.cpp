// The window thread's loop on the Qt layer: its pending messages and Qt's
// events, served in turns; steps run from a QTimer, which every nested loop
// of the layer (modal dialogs, message boxes, the open-file dialog) runs too.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include "platform/qt/message_queue.h"
#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"
#include "tests/support/DesktopSteps.h"

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The condition is asked again at the deadline: it may have come true between the loop's
        // own test and this one, for instance when the thread was held up.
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

// Serves no messages while it sleeps, so done must come true without this thread's loop; a
// condition that needs the loop belongs in PumpUntil.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return done();
        QThread::usleep(200);
    }
    return true;
}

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
        // The step runs before the deadline is looked at, so one that succeeds late still counts.
        // The inner lambda ends the step's scope before the timer is dealt with or dialogs are
        // closed.
        if (sameTest && [&step] {
                WindowThreadStepScope inside;
                return step();
            }()) {
            // deleteLater waits for the event loop, so the stop keeps the timer from firing again
            // until then.
            timer->stop();
            timer->deleteLater();
            return;
        }
        // With timeoutMs 5000, a step still false at 5000 ms gets another tick; the first tick
        // past that fails the test.
        if (sameTest && started.elapsed() <= timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        // A step left over from an earlier test goes quietly, so its failure is not charged to the
        // running one.
        if (!sameTest) return;
        ADD_FAILURE() << "a step on the window thread was not done within " << timeoutMs
                      << " ms (the dialog it waits for did not show or did not close); open dialogs are closed";
        CloseOpenDialogs();
    });
    timer->start(intervalMs);
}

// Runs once and has no deadline; if another test is current by then, the step is dropped.
void OnWindowThreadAfter(int delayMs, std::function<void()> step) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [test, step = std::move(step)] {
        if (testing::UnitTest::GetInstance()->current_test_info() != test) return;
        WindowThreadStepScope inside;
        step();
    });
}
