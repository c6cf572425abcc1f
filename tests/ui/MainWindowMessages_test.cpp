// The main window's command table and private messages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <set>

#include "app/PrivateMessages.h"
#include "platform/qt/window_internal.h"
#include "res/resource.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/Pump.h"

namespace {

class MainWindowMessages : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // Requests stay raised: no worker serves them.
        StopWorkerServing();
    }
};

std::set<QWidget*> VisibleTopLevels() {
    std::set<QWidget*> widgets;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) widgets.insert(widget);
    }
    return widgets;
}

// Runs action on the window thread's loop as soon as a new top-level window
// shows, while the call that opened it waits; gives up after a few seconds.
void OnNextWindow(const std::set<QWidget*>& before, std::function<void(QWidget*)> action) {
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, before, action, waited] {
        for (QWidget* widget : VisibleTopLevels()) {
            if (!before.count(widget)) {
                poll->stop();
                poll->deleteLater();
                action(widget);
                return;
            }
        }
        if (++*waited > 500) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

void Command(WORD id, WORD code = 0) { SendMessageA(app.mainWindow, WM_COMMAND, MAKEWPARAM(id, code), 0); }

struct RequestCase {
    WORD id;
    WORD code;  // the notification code in the high word is not looked at
    SharedFlag AppContext::*raised;
};

const RequestCase requestCases[] = {
    {IDC_CONNECT, 0, &AppContext::connectRequested},
    {IDC_SEND, 0, &AppContext::sendRequested},
    {IDC_OWN_SERVER, 0, &AppContext::serverRequested},
    {IDC_SEND, 1, &AppContext::sendRequested},
};

SharedFlag AppContext::*const requestFlags[] = {&AppContext::connectRequested, &AppContext::sendRequested,
                                                &AppContext::serverRequested};

TEST_F(MainWindowMessages, ConnectionButtonsRaiseTheirRequestOnly) {
    for (const RequestCase& c : requestCases) {
        SCOPED_TRACE(testing::Message() << "command " << c.id << ", code " << c.code);
        for (SharedFlag AppContext::*flag : requestFlags) app.*flag = 0;
        Command(c.id, c.code);
        for (SharedFlag AppContext::*flag : requestFlags) EXPECT_EQ((app.*flag).load(), flag == c.raised ? 1 : 0);
    }
}

TEST_F(MainWindowMessages, HelpAndUnknownCommandsDoNothing) {
    const std::set<QWidget*> before = VisibleTopLevels();
    for (const WORD id : {WORD{IDM_HELP}, WORD{0}, WORD{40002}, WORD{40005}, WORD{5005}, WORD{12345}}) {
        Command(id);
        PumpFor(20);
        SCOPED_TRACE(id);
        for (SharedFlag AppContext::*flag : requestFlags) EXPECT_EQ((app.*flag).load(), 0);
        EXPECT_EQ(app.fileSendActive.load(), 0);
        EXPECT_EQ(app.lookupActive.load(), 0);
        EXPECT_TRUE(IsWindow(app.mainWindow));
        EXPECT_EQ(VisibleTopLevels(), before);
    }
}

TEST_F(MainWindowMessages, StreamButtonOpensTheStreamCopy) {
    // No stream file yet: the copy cannot be made, which its message box says.
    QString shown;
    OnNextWindow(VisibleTopLevels(), [&shown](QWidget* window) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            shown = box->text();
            box->buttons().front()->click();
        } else {
            window->close();
        }
    });
    Command(IDC_OPEN_STREAM);
    EXPECT_EQ(shown, QString::fromUtf8("Beim Öffnen der temporären Streamdatei ist ein Fehler aufgetreten"));
}

TEST_F(MainWindowMessages, InfoCommandShowsTheModalInfoBox) {
    QString title;
    bool mainEnabledMeanwhile = true;
    OnNextWindow(VisibleTopLevels(), [&](QWidget* window) {
        title = window->windowTitle();
        mainEnabledMeanwhile = IsWindowEnabled(app.mainWindow);
        window->close();
    });
    Command(IDM_INFO);
    EXPECT_EQ(title, "Info");
    EXPECT_FALSE(mainEnabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(app.mainWindow));
}

// Runs the command and returns the one top-level window it opened, or null.
QWidget* OpenedBy(WORD id) {
    const std::set<QWidget*> before = VisibleTopLevels();
    Command(id);
    PumpFor(20);
    QWidget* opened = nullptr;
    for (QWidget* widget : VisibleTopLevels()) {
        if (before.count(widget)) continue;
        if (opened) return nullptr;
        opened = widget;
    }
    return opened;
}

struct ToolCase {
    WORD id;
    const char* title;
};

const ToolCase toolCases[] = {
    {IDM_LOOKUP, "Internet IP-Adresse"},
    {IDM_SEND_FILE, "Datei senden"},
};

TEST_F(MainWindowMessages, ToolCommandsOpenANewModelessDialogEachTime) {
    SetWindowTextA(app.hostEdit, "vorher");
    for (const ToolCase& c : toolCases) {
        SCOPED_TRACE(c.title);
        QWidget* first = OpenedBy(c.id);
        QWidget* second = OpenedBy(c.id);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(second->windowTitle(), QString::fromUtf8(c.title));
        // Modeless: the main window stays usable.
        EXPECT_TRUE(IsWindowEnabled(app.mainWindow));
        if (c.id == IDM_LOOKUP) {
            // The newer one registered itself last, leaving the server field.
            EXPECT_EQ(app.lookupDialog.load(), HandleOf(second));
            EXPECT_EQ(TextOf(app.hostEdit), "vorher");
        }
    }
}

// Takes the thread's messages until the quit message; its exit code, or -1
// when none came within a few seconds.
int QuitCodeOfNextLoop() {
    QTimer::singleShot(5000, [] { PostQuitMessage(-1); });
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

TEST_F(MainWindowMessages, ExitCommandAndCloseButtonCloseTheWindowAndEndTheLoop) {
    Command(IDM_EXIT, 0);
    EXPECT_FALSE(IsWindow(app.mainWindow));
    EXPECT_FALSE(IsWindow(app.closeButton));
    EXPECT_EQ(QuitCodeOfNextLoop(), 0);
}

TEST_F(MainWindowMessages, CloseButtonClickClosesTheWindow) {
    auto* button = qobject_cast<QAbstractButton*>(WidgetOf(app.closeButton));
    ASSERT_NE(button, nullptr);
    button->click();
    PumpFor(20);
    EXPECT_FALSE(IsWindow(app.mainWindow));
    EXPECT_EQ(QuitCodeOfNextLoop(), 0);
}

struct LookupTextCase {
    const char* text;
    const char* hostAfter;
};

// "-1" and null only register the dialog; every other text, an empty one
// too, goes into the server field.
const LookupTextCase lookupTextCases[] = {
    {nullptr, "vorher"},
    {"-1", "vorher"},
    {"", ""},
    {"203.0.113.7", "203.0.113.7"},
    {"Anfrage", "Anfrage"},
};

TEST_F(MainWindowMessages, LookupTextRegistersTheDialogAndFillsTheServerField) {
    UINT_PTR dialog = 0x100;
    for (const LookupTextCase& c : lookupTextCases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        SetWindowTextA(app.hostEdit, "vorher");
        const HWND sender = reinterpret_cast<HWND>(++dialog);
        SendMessageA(app.mainWindow, UM_LOOKUP_TEXT, reinterpret_cast<WPARAM>(c.text), reinterpret_cast<LPARAM>(sender));
        EXPECT_EQ(TextOf(app.hostEdit), c.hostAfter);
        EXPECT_EQ(app.lookupDialog.load(), sender);
    }
}

TEST_F(MainWindowMessages, WorkerLogAppendsArriveThroughTheWindow) {
    SendMessageA(app.mainWindow, UM_APPEND_LOG, Notice, reinterpret_cast<LPARAM>("Hallo"));
    EXPECT_NE(TextOf(app.logView).find("Hallo"), std::string::npos);
    EXPECT_EQ(app.logSpans.GetCount(), 1);
}

// The menu bar: popups, items and separator as the menu resource has them,
// and its items reach the command table.
TEST_F(MainWindowMessages, MenuBarHasTheProgramToolsAndHelpMenus) {
    QMenuBar* bar = WidgetOf(app.mainWindow)->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    struct Popup {
        const char* title;
        std::vector<const char*> items;  // "" for a separator
    };
    const Popup expected[] = {
        {"Programm", {"weiteres Fenster", "Beenden"}},
        {"Tools", {"Internet IP-Adresse", "", "Datei senden"}},
        {"Hilfe", {"Hilfe", "Info"}},
    };
    const QList<QAction*> popups = bar->actions();
    ASSERT_EQ(popups.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(popups[i]->text(), expected[i].title);
        ASSERT_NE(popups[i]->menu(), nullptr);
        const QList<QAction*> items = popups[i]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[i].items.size())) << expected[i].title;
        for (std::size_t j = 0; j < expected[i].items.size(); ++j) {
            const bool separator = *expected[i].items[j] == '\0';
            EXPECT_EQ(items[j]->isSeparator(), separator) << expected[i].title << " item " << j;
            if (!separator) {
                EXPECT_EQ(items[j]->text(), expected[i].items[j]);
            }
        }
    }
    // "Programm" -> "Beenden" closes the window.
    popups[0]->menu()->actions()[1]->trigger();
    PumpFor(20);
    EXPECT_FALSE(IsWindow(app.mainWindow));
}

}  // namespace
