// Dialogs from templates: controls in dialog units of the dialog font, the
// WM_INITDIALOG focus rule, parent and items; modeless dialogs without
// navigation; modal dialogs whose Return, Escape and Tab reach the procedure
// without closing it, with the owner disabled and worker calls served, and
// EndDialog's value returned.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/dialog_box.h"
#include "platform/qt/dialog_create.h"
#include "platform/qt/resource_templates.h"
#include "platform/qt/window_table.h"
#include "platform/window_system.h"
#include "tests/support/Desktop.h"
#include "tests/support/linux/RecordingWindow.h"

namespace {

// Creates dialogs from one shared template and checks their geometry, focus, messages, keys and
// return values. ProbeProc records what it receives in the global procedureLog and takes its
// answers from there, so a test sets the answers first, then creates the dialog, then reads the
// record. DialogBoxFromTemplate blocks until its dialog ends; tests that call it on the window
// thread therefore hand their steps to WhenDialogShows beforehand, and these run inside the
// dialog's loop.
constexpr int editId = 100;
constexpr int nextId = 101;

// The order counts: the edit is the first item with WS_TABSTOP, so WM_INITDIALOG names it as the
// focus control, and "Weiter" comes next, where Tab has to go.
const DialogItemTemplate items[] = {
    {"Static", -1, "Name:", WS_CHILD | WS_VISIBLE | WS_GROUP, 0, 7, 8, 46, 8},
    {"Edit", editId, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 19, 156, 14},
    {"Button", nextId, "Weiter", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 7, 40, 50, 14},
    {"Button", IDOK, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 60, 40, 50, 14},
    {"Button", IDCANCEL, "Abbrechen", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 113, 40, 50, 14},
};

// Without WS_VISIBLE a modeless dialog stays hidden until ShowWindow. The modal call shows the
// dialog itself, and WhenDialogShows counts on that.
const DialogTemplate probe = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
    0,
    10,
    20,
    170,
    60,
    "Probe",
    8,
    FW_NORMAL,
    FALSE,
    DEFAULT_CHARSET,
    "MS Shell Dlg",
    items,
    static_cast<int>(std::size(items)),
};

// What the test's dialog procedure saw, and how it answers.
struct ProcedureLog {
    std::vector<RecordedMessage> messages;
    // TRUE lets the dialog put the focus on its first tab stop, FALSE leaves the focus as the
    // procedure has it.
    INT_PTR initResult = TRUE;
    // LOWORD gives 0 to 65535, so -1 matches no command and the procedure then ends nothing.
    int endOnCommand = -1;  // EndDialog with endValue on this command
    INT_PTR endValue = 0;
    bool endInInit = false;

    // Gives the ids in order of arrival. The notification code in the high word is dropped, so a
    // notification from the edit would be listed just like a button press.
    std::vector<WORD> Commands() const {
        std::vector<WORD> ids;
        for (const RecordedMessage& m : messages) {
            if (m.message == WM_COMMAND) ids.push_back(LOWORD(m.wParam));
        }
        return ids;
    }

    bool Received(UINT message) const {
        for (const RecordedMessage& m : messages) {
            if (m.message == message) return true;
        }
        return false;
    }
};

// Global because a dialog procedure is a plain function without a pointer to the test.
ProcedureLog procedureLog;

INT_PTR CALLBACK ProbeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before answering, so a message that ends the dialog is in the log as well. The
    // FALSE at the end leaves messages to the default handling, which is how an unhandled WM_CLOSE
    // turns into IDCANCEL.
    procedureLog.messages.push_back({message, wParam, lParam});
    if (message == WM_INITDIALOG) {
        if (procedureLog.endInInit) EndDialog(dialog, procedureLog.endValue);
        return procedureLog.initResult;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == procedureLog.endOnCommand) EndDialog(dialog, procedureLog.endValue);
    return FALSE;
}

// A real key press and release into the focused widget, or into the active
// window when nothing in it has the focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QWidget* target =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : QApplication::activeWindow();
    // A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // The release goes to the widget that got the press, even when the press has moved the focus,
    // as Tab does.
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Once the dialog of the running DialogBox shows, step runs in its loop.
void WhenDialogShows(std::function<bool(HWND)> step) {
    // A step that returns false is called again later, just as when no dialog is found yet. It may
    // thus run many times and has to keep its own state outside, as stage and waited do in the
    // tests below.
    RepeatOnWindowThread([step = std::move(step)] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            HWND window = HandleOf(widget);
            char className[16] = {};
            // "#32770" is the class name Win32 gives to dialogs; the comparison keeps the owner
            // and other top-level widgets from being taken for one.
            if (window != nullptr && widget->isVisible() && GetClassNameA(window, className, sizeof className) > 0 &&
                std::strcmp(className, "#32770") == 0) {
                return step(window);
            }
        }
        return false;
    });
}

class DialogTest : public testing::Test {
protected:
    void SetUp() override { procedureLog = ProcedureLog{}; }
    // Goes away with the fixture and takes the dialogs it owns along, so tests need not destroy
    // theirs.
    RecordingWindow owner;
};

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
    HWND dialog = CreateDialogFromTemplate(probe, owner.handle(), ProbeProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, editId);
    ASSERT_NE(edit, nullptr);
    // The platform's base units of the font the controls show.
    QFont font = WidgetOf(edit)->font();
    // 8 * 96 / 72 is 10.67, which rounds to 11.
    EXPECT_EQ(font.pixelSize(), 11) << "8 point at 96 pixels per inch";
    QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded to the nearest pixel: a width of 338 gives 338
    // / 26 = 13 and (13 + 1) / 2 = 7 for an average of 6.5.
    int baseX =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) /
        2;
    int baseY = metrics.height();
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height, both rounded to the nearest pixel. With a base of 6 by 13, x(7) is 44 / 4 = 11 and
    // y(14) is 186 / 8 = 23.
    auto x = [&](int units) { return (units * baseX + 2) / 4; };
    auto y = [&](int units) { return (units * baseY + 4) / 8; };

    for (const DialogItemTemplate& item : items) {
        // The label's id of -1 does not name one control to look up.
        if (item.id < 0) continue;
        QWidget* control = WidgetOf(GetDlgItem(dialog, item.id));
        ASSERT_NE(control, nullptr) << item.id;
        EXPECT_EQ(control->geometry(), QRect(x(item.x), y(item.y), x(item.cx), y(item.cy))) << item.id;
        EXPECT_EQ(control->font(), font) << item.id;
    }
    // The template's size is that of the client area; frame and caption come on top of it.
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right - client.left, x(probe.cx));
    EXPECT_EQ(client.bottom - client.top, y(probe.cy));

    // Placed relative to the owner's client area (a frame of 4, a caption of 19).
    RECT ownerRect{}, dialogRect{};
    GetWindowRect(owner.handle(), &ownerRect);
    GetWindowRect(dialog, &dialogRect);
    EXPECT_EQ(dialogRect.left, ownerRect.left + 4 + x(probe.x));
    EXPECT_EQ(dialogRect.top, ownerRect.top + 23 + y(probe.y));
}

TEST_F(DialogTest, ParentItemsAndTexts) {
    HWND dialog = CreateDialogFromTemplate(probe, owner.handle(), ProbeProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetParent(dialog), owner.handle());
    char text[32] = {};
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Probe");
    HWND next = GetDlgItem(dialog, nextId);
    EXPECT_EQ(GetParent(next), dialog);
    EXPECT_EQ(GetDlgCtrlID(next), nextId);
    GetWindowTextA(next, text, sizeof text);
    EXPECT_STREQ(text, "Weiter");
    GetClassNameA(GetDlgItem(dialog, editId), text, sizeof text);
    EXPECT_STREQ(text, "Edit");
    EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the template has no WS_VISIBLE";
}

TEST_F(DialogTest, InitDialogGetsTheParameterAndDecidesTheFocus) {
    for (INT_PTR initResult : {TRUE, FALSE}) {
        // SetUp runs once for both passes, so the record of the first is cleared here, and the
        // focus with it, lest either decide the second.
        procedureLog = ProcedureLog{};
        procedureLog.initResult = initResult;
        SetFocus(nullptr);
        HWND dialog = CreateDialogFromTemplate(probe, owner.handle(), ProbeProc, 0x1234);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        PumpFor(20);
        HWND edit = GetDlgItem(dialog, editId);

        ASSERT_TRUE(procedureLog.Received(WM_INITDIALOG));
        for (const RecordedMessage& m : procedureLog.messages) {
            if (m.message != WM_INITDIALOG) continue;
            EXPECT_EQ(m.lParam, 0x1234);
            EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), edit) << "the first tab stop";
        }
        // Checks both ways: TRUE must put the focus on the edit, FALSE must not.
        EXPECT_EQ(GetFocus() == edit, initResult == TRUE) << "init result " << initResult;
        DestroyWindow(dialog);
    }
}

TEST_F(DialogTest, ModelessDialogGetsNoNavigation) {
    HWND dialog = CreateDialogFromTemplate(probe, owner.handle(), ProbeProc, 0);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(GetDlgItem(dialog, editId));
    PumpFor(20);
    // In Win32 a modeless dialog gets its key navigation from a message loop that calls
    // IsDialogMessage. Without that call the three keys stay plain input to the edit, and no
    // command follows.
    PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    PressKey(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    PressKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    PumpFor(20);
    EXPECT_TRUE(procedureLog.Commands().empty());
    EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(DialogTest, CloseBoxAsksTheProcedureAndNeverDestroys) {
    HWND dialog = CreateDialogFromTemplate(probe, owner.handle(), ProbeProc, 0);
    ShowWindow(dialog, SW_SHOW);
    PumpFor(20);
    // The procedure does not handle WM_CLOSE, and endOnCommand is -1, so the IDCANCEL that follows
    // ends nothing either and the dialog stays open.
    WidgetOf(dialog)->close();
    PumpFor(20);
    EXPECT_TRUE(procedureLog.Received(WM_CLOSE));
    EXPECT_EQ(procedureLog.Commands(), std::vector<WORD>{IDCANCEL}) << "an unhandled close cancels";
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(DialogTest, EndDialogHidesAModelessDialogAndKeepsIt) {
    HWND dialog = CreateDialogFromTemplate(probe, owner.handle(), ProbeProc, 0);
    ShowWindow(dialog, SW_SHOW);
    // Ending hides the dialog; destroying it belongs to the modal call, which a modeless dialog
    // does not have. The handle therefore stays valid.
    EXPECT_EQ(EndDialog(dialog, 3), TRUE);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(EndDialog(owner.handle(), 3), FALSE) << "not a dialog";
}

TEST_F(DialogTest, DestroyingTheOwnerDestroysItsDialogs) {
    // On the heap, so that the test can destroy it midway, which the fixture's owner does not
    // allow.
    auto window = std::make_unique<RecordingWindow>();
    HWND dialog = CreateDialogFromTemplate(probe, window->handle(), ProbeProc, 0);
    window.reset();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(procedureLog.Received(WM_DESTROY));
    EXPECT_EQ(EndDialog(dialog, 0), FALSE);
}

TEST_F(DialogTest, ModalKeysReachTheProcedureAsCommandsWithoutClosing) {
    // The flags start with the opposite of what is expected, so a step that never ran fails the
    // test. They are checked after the modal call has returned.
    struct Seen {
        std::vector<WORD> afterReturn, afterEscape, afterButtonReturn;
        bool visibleAfterKeys = false;
        bool ownerEnabled = true;
        bool tabMovedToNext = false;
    } seen;
    int stage = 0;
    WhenDialogShows([&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, editId);
        HWND next = GetDlgItem(dialog, nextId);
        switch (stage++) {
            // Sets the focus and waits for another turn, so the loop can deal with the change
            // before the keys come.
            case 0: SetFocus(edit); return false;
            case 1:
                seen.ownerEnabled = IsWindowEnabled(owner.handle());
                PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                // Each copy holds all commands so far, so the lists grow: first IDOK, then
                // IDCANCEL behind it, then nextId.
                seen.afterReturn = procedureLog.Commands();
                PressKey(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
                seen.afterEscape = procedureLog.Commands();
                PressKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                seen.tabMovedToNext = GetFocus() == next;
                SetFocus(next);
                return false;
            default:
                PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                seen.afterButtonReturn = procedureLog.Commands();
                seen.visibleAfterKeys = IsWindowVisible(dialog);
                // No command ends the dialog here, as endOnCommand is -1. Without this call the
                // modal call below would not return.
                EndDialog(dialog, 42);
                return true;
        }
    });

    EXPECT_EQ(DialogBoxFromTemplate(probe, owner.handle(), ProbeProc, 0), 42);
    EXPECT_EQ(seen.afterReturn, std::vector<WORD>{IDOK}) << "Return presses the default button";
    EXPECT_EQ(seen.afterEscape, (std::vector<WORD>{IDOK, IDCANCEL}));
    EXPECT_EQ(seen.afterButtonReturn, (std::vector<WORD>{IDOK, IDCANCEL, nextId})) << "the focused button";
    EXPECT_TRUE(seen.tabMovedToNext);
    EXPECT_TRUE(seen.visibleAfterKeys) << "only the procedure ends the dialog";
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
    EXPECT_TRUE(procedureLog.Received(WM_DESTROY)) << "a modal dialog is destroyed after its loop";
}

TEST_F(DialogTest, ReturnPressesTheDefaultButtonWhenNoControlHasTheFocus) {
    // As the Info box: the procedure sets no focus and ends on OK.
    procedureLog.initResult = FALSE;
    procedureLog.endOnCommand = IDOK;
    procedureLog.endValue = 11;
    bool editFocused = true;
    int waited = 0;
    WhenDialogShows([&](HWND dialog) {
        // With no focus widget PressKey sends to the active window, so that has to be the dialog.
        // The step gives up waiting on the 200th inactive turn and presses anyway, so the test
        // cannot hang here.
        if (QApplication::activeWindow() != WidgetOf(dialog) && ++waited < 200) return false;
        editFocused = GetFocus() == GetDlgItem(dialog, editId);
        PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // Should the key not end it, the test still ends.
        if (IsWindowVisible(dialog)) EndDialog(dialog, -5);
        return true;
    });
    // The fallback's -5 would appear here in place of 11 if Return had not pressed OK.
    EXPECT_EQ(DialogBoxFromTemplate(probe, owner.handle(), ProbeProc, 0), 11);
    EXPECT_FALSE(editFocused);
    EXPECT_EQ(procedureLog.Commands(), std::vector<WORD>{IDOK});
}

TEST_F(DialogTest, ModalCloseBoxReachesTheProcedure) {
    procedureLog.endOnCommand = IDCANCEL;
    procedureLog.endValue = 9;
    bool closedAtOnce = true;
    WhenDialogShows([&](HWND dialog) {
        WidgetOf(dialog)->close();
        // close() comes back with the dialog still showing. The step can finish nonetheless,
        // because the IDCANCEL that follows makes the procedure end the dialog with 9.
        closedAtOnce = !IsWindowVisible(dialog);
        return true;
    });
    EXPECT_EQ(DialogBoxFromTemplate(probe, owner.handle(), ProbeProc, 0), 9);
    EXPECT_TRUE(procedureLog.Received(WM_CLOSE));
    EXPECT_FALSE(closedAtOnce) << "the close box only asks the procedure";
}

TEST_F(DialogTest, WorkerCallsAreServedInAModalDialog) {
    std::atomic<bool> shown{false}, callDone{false};
    std::thread worker([&] {
        // Nothing to call into when the dialog never shows: the test fails.
        if (!WaitUntil([&] { return shown.load(); })) return;
        SetWindowTextA(owner.handle(), "vom Worker");
        callDone = true;
    });
    WhenDialogShows([&](HWND dialog) {
        shown = true;
        // The dialog stays open until the worker's call has come back, which proves that the modal
        // loop served it. It also keeps join below from blocking the window thread while the
        // worker still waits for that thread.
        if (!callDone) return false;
        EndDialog(dialog, 1);
        return true;
    });
    EXPECT_EQ(DialogBoxFromTemplate(probe, owner.handle(), ProbeProc, 0), 1);
    worker.join();
    char text[32] = {};
    GetWindowTextA(owner.handle(), text, sizeof text);
    EXPECT_STREQ(text, "vom Worker");
}

TEST_F(DialogTest, ModalDialogFromAnotherThreadRunsOnTheWindowThread) {
    // -2 means that the call has not returned; it differs from the 7 expected and from the -1 of a
    // failure.
    std::atomic<INT_PTR> result{-2};
    std::thread worker([&] { result = DialogBoxFromTemplate(probe, owner.handle(), ProbeProc, 0); });
    HWND dialog = nullptr;
    // The worker makes the blocking call, so this thread is free to pump, and it has to: the
    // dialog is created on it. The visible top-level window that is not the owner is the dialog.
    ASSERT_TRUE(PumpUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && HandleOf(widget) != nullptr && HandleOf(widget) != owner.handle()) {
                dialog = HandleOf(widget);
            }
        }
        return dialog != nullptr;
    }));
    EXPECT_FALSE(IsWindowEnabled(owner.handle()));
    EndDialog(dialog, 7);
    // Pumps until the worker has its result and joins only then; joining first would block the
    // thread that the dialog runs on.
    EXPECT_TRUE(PumpUntil([&] { return result != -2; }));
    worker.join();
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
}

TEST_F(DialogTest, EndDialogDuringInitDialogReturnsAtOnce) {
    // The procedure ends the dialog while it is still being set up. No step is queued to end it
    // later, so the call would hang if that early end were lost.
    procedureLog.endInInit = true;
    procedureLog.endValue = 5;
    EXPECT_EQ(DialogBoxFromTemplate(probe, owner.handle(), ProbeProc, 0), 5);
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
}

TEST_F(DialogTest, DestroyingTheOwnerEndsAModalDialog) {
    auto window = std::make_unique<RecordingWindow>();
    WhenDialogShows([&](HWND) {
        window.reset();
        return true;
    });
    // The handle is read before the call starts, so the step may destroy the window while the
    // dialog runs. The result is then -1, as no EndDialog gave a value.
    EXPECT_EQ(DialogBoxFromTemplate(probe, window->handle(), ProbeProc, 0), -1);
    EXPECT_TRUE(procedureLog.Received(WM_DESTROY));
}

TEST_F(DialogTest, UnknownTemplatesMakeNoDialog) {
    // The two calls report failure differently, null for the modeless one and -1 for the modal
    // one, and in neither case does the procedure see WM_INITDIALOG.
    EXPECT_EQ(CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(999), owner.handle(), ProbeProc, 0), nullptr);
    EXPECT_EQ(DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(999), owner.handle(), ProbeProc, 0), -1);
    EXPECT_FALSE(procedureLog.Received(WM_INITDIALOG));
}

}  // namespace
