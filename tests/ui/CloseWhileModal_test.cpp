// Closing the main window by the window manager's close request while a
// modal box or dialog is open, each opened through the real menu or button
// handler: the Qt handler that opened it is still below the nested loop when
// the main window goes, so nothing of the window may be freed before that
// handler is over, and what the main window owns goes with it. Each case runs
// the program's WinMain on Xvfb in a child process, as the program's main
// does: exit code 1 and no sanitizer report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/AppContext.h"
#include "platform/qt/window_internal.h"
#include "res/resource.h"
#include "tests/support/ToolDialogs.h"
#include "tests/support/WindowManagerRequests.h"
#include "tests/support/RealDesktopTest.h"

namespace {

struct Stage {
    const char* name;
    std::function<bool()> done;
};

std::atomic<const char*> currentStage{"start"};

// True while a click of Click is being handled.
bool clickHandled = false;

// A press and a release at the middle of widget's rectangle (or of within),
// handled as the user's click is. The widget must outlive its handler: the
// handler may have opened a modal loop in which the main window goes, but
// the widget is still in use below it.
void Click(QWidget* widget, QRect within = {}) {
    if (!within.isValid()) within = widget->rect();
    const QPointF local(within.center());
    const QPointF global(widget->mapToGlobal(within.center()));
    QObject::connect(widget, &QObject::destroyed, [] {
        if (!clickHandled) return;
        std::fprintf(stderr, "a widget was deleted while its click was being handled\n");
        std::fflush(stderr);
        _exit(6);
    });
    QTimer::singleShot(0, [target = QPointer<QWidget>(widget), local, global] {
        if (!target) return;
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        clickHandled = true;
        QCoreApplication::sendEvent(target, &press);
        if (target) QCoreApplication::sendEvent(target, &release);
        clickHandled = false;
    });
}

QAction* ActionTitled(const QList<QAction*>& actions, const char* text) {
    for (QAction* action : actions) {
        if (action->text() == QString::fromUtf8(text)) return action;
    }
    return nullptr;
}

QMenuBar* MainMenuBar() {
    QWidget* main = WidgetOf(app.mainWindow);
    return main != nullptr ? main->findChild<QMenuBar*>() : nullptr;
}

// Opens the menu from the bar and chooses its item, by the mouse.
std::vector<Stage> ChooseMenuItem(const char* menuTitle, const char* itemText) {
    auto menu = std::make_shared<QMenu*>(nullptr);
    return {{"menu opened by a click on the bar",
             [menu, menuTitle] {
                 QMenuBar* bar = MainMenuBar();
                 QAction* title = bar != nullptr ? ActionTitled(bar->actions(), menuTitle) : nullptr;
                 if (title == nullptr) return false;
                 *menu = title->menu();
                 Click(bar, bar->actionGeometry(title));
                 return true;
             }},
            {"menu showing", [menu] { return *menu != nullptr && (*menu)->isVisible(); }},
            {"item clicked", [menu, itemText] {
                 QAction* item = ActionTitled((*menu)->actions(), itemText);
                 if (item == nullptr) return false;
                 Click(*menu, (*menu)->actionGeometry(item));
                 return true;
             }}};
}

Stage ClickButton(const char* name, const HWND* button) {
    return {name, [button] {
                QWidget* widget = WidgetOf(*button);
                if (widget == nullptr || !widget->isVisible()) return false;
                Click(widget);
                return true;
            }};
}

Stage TopLevelShowing(const char* name, const std::function<bool(QWidget*)>& matches) {
    return {name, [matches] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->isVisible() && matches(widget)) return true;
                }
                return false;
            }};
}

Stage MessageBoxShowing(const char* text) {
    return TopLevelShowing("message box showing", [text](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        return box != nullptr && box->text().contains(QString::fromUtf8(text));
    });
}

std::vector<Stage> InfoBox() {
    std::vector<Stage> stages = ChooseMenuItem("Hilfe", "Info");
    stages.push_back(TopLevelShowing("Info box showing", [](QWidget* w) { return w->windowTitle() == "Info"; }));
    return stages;
}

std::vector<Stage> StreamFileErrorBox() {
    // The current directory is empty: there is no stream file to copy.
    return {ClickButton("\"Streamdatei öffnen\" clicked", &app.streamButton),
            MessageBoxShowing("Beim Öffnen der temporären Streamdatei")};
}

std::vector<Stage> OpenFileDialog() {
    std::vector<Stage> stages = ChooseMenuItem("Tools", "Datei senden");
    auto dialog = std::make_shared<HWND>(nullptr);
    stages.push_back({"send dialog showing", [dialog] {
                          const std::vector<HWND> open = VisibleWindowsTitled("Datei senden");
                          if (open.empty()) return false;
                          *dialog = GetDlgItem(open.front(), IDC_BROWSE);
                          return *dialog != nullptr;
                      }});
    stages.push_back({"\"Datei auswählen\" clicked", [dialog] {
                          QWidget* button = WidgetOf(*dialog);
                          if (button == nullptr) return false;
                          Click(button);
                          return true;
                      }});
    stages.push_back(TopLevelShowing("open-file dialog showing",
                                     [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }));
    return stages;
}

std::vector<Stage> RetryPrompt() {
    // An empty label: the name fails here, without a query to a name server.
    return {{"host typed", [] { return SetWindowTextA(app.hostEdit, "a..b") != FALSE; }},
            ClickButton("\"Verbinden\" clicked", &app.connectButton), MessageBoxShowing("Erneut versuchen?")};
}

// Runs the program; on the window thread's timer the stages run one after
// the other, each until it holds; then the window manager asks the main
// window to close. Ends the process as main does, or with exit code 4 and
// the stage it stuck at when it does not end in time.
[[noreturn]] void RunProgramClosingWhile(std::vector<Stage> stages) {
    std::thread([] {
        for (int waited = 0; waited < 15000; waited += 50) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::fprintf(stderr, "not ended after 15 s; stage: %s\n", currentStage.load());
        _exit(4);
    }).detach();
    stages.push_back({"ended after the window manager's close request", [] {
                          std::string error;
                          if (!RequestClose(app.mainWindow, &error)) {
                              std::fprintf(stderr, "close request failed: %s\n", error.c_str());
                              _exit(5);
                          }
                          return true;
                      }});
    auto* driver = new QTimer;
    auto next = std::make_shared<std::size_t>(0);
    currentStage = stages.front().name;
    QObject::connect(driver, &QTimer::timeout, [driver, next, stages] {
        if (!app.mainWindow || !IsWindow(app.mainWindow)) return;
        while (*next < stages.size() && stages[*next].done()) {
            if (++*next < stages.size()) currentStage = stages[*next].name;
        }
        if (*next == stages.size()) driver->stop();
    });
    driver->start(10);
    char commandLine[] = "";
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    delete driver;
    EndWindowThread();
    delete qApp;
    std::exit(result);
}

class NoSanitizerReport : public testing::MatcherInterface<const std::string&> {
public:
    bool MatchAndExplain(const std::string& output, testing::MatchResultListener*) const override {
        return output.find("Sanitizer") == std::string::npos && output.find("runtime error") == std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "holds no sanitizer report"; }
};

struct ModalCase {
    const char* name;
    std::vector<Stage> (*opening)();
};

const ModalCase modalCases[] = {
    {"InfoBox", InfoBox},
    {"StreamFileErrorBox", StreamFileErrorBox},
    {"OpenFileDialog", OpenFileDialog},
    {"RetryPrompt", RetryPrompt},
};

class CloseWhileModal : public RealDesktopTest, public testing::WithParamInterface<ModalCase> {};

TEST_P(CloseWhileModal, EndsWithExitCodeOne) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    ASSERT_EQ(chdir(directory.path().toLocal8Bit().constData()), 0);
    EXPECT_EXIT(RunProgramClosingWhile(GetParam().opening()), testing::ExitedWithCode(1),
                testing::MakeMatcher(new NoSanitizerReport));
}

INSTANTIATE_TEST_SUITE_P(Modals, CloseWhileModal, testing::ValuesIn(modalCases),
                         [](const testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

}  // namespace
