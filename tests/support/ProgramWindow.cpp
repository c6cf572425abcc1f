#include "tests/support/ProgramWindow.h"

#include <QDir>
#include <QWidget>
#include <atomic>
#include <thread>

#include <unistd.h>

#include "platform/qt/window_internal.h"
#include "tests/support/Deadlines.h"
#include "tests/support/Pump.h"
#include "tests/support/WindowText.h"
#include "ui/StartUp.h"

void ProgramWindowTest::SetUp() {
    ASSERT_TRUE(directory_.isValid());
    previousDirectory_ = QDir::currentPath().toStdString();
    ASSERT_EQ(chdir(directory_.path().toLocal8Bit().constData()), 0);
    OpenMainWindow(app, GetModuleHandleA(nullptr));
    ASSERT_TRUE(IsWindow(app.mainWindow));
    PumpFor(20);
}

void ProgramWindowTest::TearDown() {
    if (IsWindow(app.mainWindow)) DestroyWindow(app.mainWindow);
    StopWorkerServing();
    UnregisterClassA(mainWindowClass, GetModuleHandleA(nullptr));
    if (!previousDirectory_.empty()) {
        EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
    }
}

void ProgramWindowTest::StopWorkerServing() {
    std::atomic<bool> stopped{false};
    std::thread stopper([&stopped] {
        app.StopWorker();
        stopped = true;
    });
    if (!PumpUntil([&stopped] { return stopped.load(); }, kThreadEndDeadlineMs)) {
        EndHungTest("the program's worker did not stop");
    }
    stopper.join();
}

std::string ProgramWindowTest::TextOf(HWND window) { return WindowText(window); }

RECT ProgramWindowTest::PlacementOf(HWND window) {
    RECT outer = {};
    GetWindowRect(window, &outer);
    // Where the parent's client area starts on the screen.
    QPoint origin;
    if (QWidget* widget = WidgetOf(window); widget && widget->parentWidget()) {
        origin = widget->parentWidget()->mapToGlobal(QPoint(0, 0));
    }
    return {outer.left - origin.x(), outer.top - origin.y(), outer.right - origin.x(), outer.bottom - origin.y()};
}
