// MessageBoxA: captions, buttons and answers; modal to an owner on the
// window thread; non-modal for an owner-less call from another thread, which
// waits for the answer while the program stays usable; worker calls served
// while a box is open; boxes closed when the window thread ends.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"
#include "platform/window_system.h"
#include "tests/support/Desktop.h"
#include "tests/support/linux/RecordingWindow.h"

namespace {

// Drives MessageBoxA through the Qt box that it shows. The call returns only once the box is
// answered or closed, so a test on the window thread registers its step with WhenBoxShows first;
// the step runs inside the box's loop, notes what it sees in locals and clicks, and the test
// checks the locals after the call. When a worker makes the call, the test itself pumps events
// until VisibleBox finds the box, then clicks and joins the worker. The last two tests end the
// window thread with a box open and expect 0.
QMessageBox* VisibleBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) return box;
    }
    return nullptr;
}

// Once a box shows, act runs on it (inside the box's loop); true ends it.
void WhenBoxShows(std::function<bool(QMessageBox*)> act) {
    // The step owns act, because it runs after WhenBoxShows has returned. It gives false both
    // while no box is visible and when act wants another turn, which keeps it repeating.
    RepeatOnWindowThread([act = std::move(act)] {
        QMessageBox* box = VisibleBox();
        return box != nullptr && act(box);
    });
}

// ASSERT_NE returns only from the function it stands in, so a missing button ends Click but not
// the step that called it.
void Click(QMessageBox* box, QMessageBox::StandardButton button) {
    ASSERT_NE(box->button(button), nullptr);
    box->button(button)->click();
}

// One call and what it should show: flags and caption go in, click is the button pressed, and the
// rest is expected. The label becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct AnswerCase {
    const char* label;
    UINT flags;
    const char* caption;
    QMessageBox::StandardButton click;
    int expected;
    // Kept apart from caption because a null caption is shown as "Fehler", whereas an empty one
    // stays empty.
    const char* shownCaption;
    QMessageBox::Icon icon;
    int buttons;
};

// GoogleTest finds this by its name and prints the label instead of the struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.label; }

class MessageBoxAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(MessageBoxAnswerTest, ShowsCaptionIconAndButtonsAndReturnsTheAnswer) {
    const AnswerCase& c = GetParam();
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // Starts as true, so the check for a non-modal box also fails if the step never ran.
    bool modal = true;
    WhenBoxShows([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        modal = box->isModal();
        // The click comes last, since it ends the box from which the values above are read.
        Click(box, c.click);
        return true;
    });

    // The text holds an umlaut and a dash, so the comparison below also shows that characters
    // outside ASCII reach the box unchanged.
    int result = MessageBoxA(nullptr, "Fehler beim Lesen der Datei – öffnen?", c.caption, c.flags);

    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(caption.toStdString(), c.shownCaption);
    EXPECT_EQ(text.toStdString(), "Fehler beim Lesen der Datei – öffnen?");
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_FALSE(modal) << "Qt's modality would block the worker's windows too";
    // The result is not looked at here: the check on the next line reports a box that never went
    // away.
    PumpUntil([] { return VisibleBox() == nullptr; });
    EXPECT_EQ(VisibleBox(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxAnswerTest,
                         testing::Values(AnswerCase{"OkWithDefaultCaption", MB_OK, nullptr, QMessageBox::Ok, IDOK,
                                                    "Fehler", QMessageBox::NoIcon, 1},
                                         AnswerCase{"Yes", MB_YESNO | MB_ICONQUESTION, "Verbindung", QMessageBox::Yes,
                                                    IDYES, "Verbindung", QMessageBox::Question, 2},
                                         AnswerCase{"No", MB_YESNO | MB_ICONQUESTION, "Verbindung", QMessageBox::No,
                                                    IDNO, "Verbindung", QMessageBox::Question, 2},
                                         AnswerCase{"OkCancel", MB_OKCANCEL | MB_ICONEXCLAMATION, "",
                                                    QMessageBox::Cancel, IDCANCEL, "", QMessageBox::Warning, 2}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.label); });

TEST(MessageBoxTest, YesNoBoxIgnoresEscapeAndItsCloseBox) {
    bool stayedOpen = false;
    WhenBoxShows([&](QMessageBox* box) {
        // A key press goes to the widget with the focus, as a real one would; the box itself takes
        // it when none has the focus.
        QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &escape);
        box->close();
        // Read after both attempts and before the click on No, which does close the box. If Escape
        // or close() had ended it, this would be false.
        stayedOpen = box->isVisible();
        Click(box, QMessageBox::No);
        return true;
    });

    EXPECT_EQ(MessageBoxA(nullptr, "Nochmal?", "Frage", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(stayedOpen);
}

TEST(MessageBoxTest, OwnerIsDisabledWhileTheBoxIsOpen) {
    RecordingWindow owner;
    BOOL ownerEnabled = TRUE;
    bool aboveOwner = false;
    WhenBoxShows([&](QMessageBox* box) {
        // Read while the box is open, because the owner is enabled again by the time MessageBoxA
        // returns, as the last check of this test shows.
        ownerEnabled = IsWindowEnabled(owner.handle());
        // The transient parent is what tells the window system to keep the box above its owner. It
        // is set between top-level windows, hence the step from the owner's widget to its
        // window().
        aboveOwner = box->windowHandle() != nullptr &&
                     box->windowHandle()->transientParent() == WidgetOf(owner.handle())->window()->windowHandle();
        Click(box, QMessageBox::Ok);
        return true;
    });

    EXPECT_EQ(MessageBoxA(owner.handle(), "Hinweis", "Titel", MB_OK), IDOK);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(aboveOwner);
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
}

// A handshake in both directions: the step sets boxOpen, the worker then calls SetWindowTextA, and
// only after callDone does the step click. The box therefore stays open until the worker's call
// has been served by the box's own loop.
TEST(MessageBoxTest, WorkerCallsAreServedWhileABoxIsOpen) {
    RecordingWindow window;
    std::atomic<bool> boxOpen{false}, callDone{false};
    std::thread worker([&] {
        // Nothing to call into when the dialog never shows: the test fails.
        if (!WaitUntil([&] { return boxOpen.load(); })) return;
        SetWindowTextA(window.handle(), "vom Worker");
        callDone = true;
    });
    WhenBoxShows([&](QMessageBox* box) {
        boxOpen = true;
        // False keeps the box open and has the step run again; waiting here instead would hold up
        // the very thread that must serve the worker.
        if (!callDone) return false;
        Click(box, QMessageBox::Ok);
        return true;
    });

    EXPECT_EQ(MessageBoxA(window.handle(), "Warten", "Titel", MB_OK), IDOK);
    worker.join();
    EXPECT_TRUE(callDone);
    char text[32] = {};
    GetWindowTextA(window.handle(), text, sizeof text);
    EXPECT_STREQ(text, "vom Worker");
}

TEST(MessageBoxTest, OwnerlessBoxFromWorkerLeavesTheProgramUsable) {
    RecordingWindow mainWindow;
    // -1 means that the call has not returned: it is neither a button's id nor the 0 given when
    // the window thread ends.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = MessageBoxA(nullptr, "Erneut versuchen?", "Verbindung", MB_YESNO); });

    // The test runs on the window thread and so has to pump events itself for the worker's box to
    // appear.
    ASSERT_TRUE(PumpUntil([] { return VisibleBox() != nullptr; }));
    QMessageBox* box = VisibleBox();
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(mainWindow.handle()));
    // The window thread goes on with other work while the worker waits.
    EXPECT_EQ(SendMessageA(mainWindow.handle(), WM_COMMAND, MAKEWPARAM(5001, 0), 0), 0);
    EXPECT_EQ(mainWindow.Commands(), std::vector<WORD>{5001});
    PumpFor(50);
    EXPECT_EQ(result, -1) << "the worker waits for the answer";

    Click(box, QMessageBox::Yes);
    // The window thread keeps pumping until the answer has arrived; joining first would stop it
    // from handling events.
    EXPECT_TRUE(PumpUntil([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(result, IDYES);
}

TEST(MessageBoxTest, WorkerBoxIsClosedWhenTheWindowThreadEnds) {
    std::atomic<int> result{-1};
    std::thread worker([&] { result = MessageBoxA(nullptr, "Fehler beim Lesen der Datei", nullptr, MB_OK); });
    ASSERT_TRUE(PumpUntil([] { return VisibleBox() != nullptr; }));

    EndWindowThread();
    // Nothing is pumped after EndWindowThread, so the worker's call has to come back without
    // further help from this thread, or the join would not end.
    worker.join();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(VisibleBox(), nullptr);
    // Later calls from the worker return at once.
    std::thread late([&] { result = MessageBoxA(nullptr, "zu spät", nullptr, MB_OK); });
    // Again no events are pumped: a late call that waited for the window thread would hang here.
    late.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(VisibleBox(), nullptr);
}

// The same ending, but from inside the loop of a box opened on the window thread itself. No button
// is clicked, so the 0 can come only from the closing.
TEST(MessageBoxTest, WindowThreadBoxIsClosedWhenTheWindowThreadEnds) {
    WhenBoxShows([](QMessageBox*) {
        EndWindowThread();
        return true;
    });

    EXPECT_EQ(MessageBoxA(nullptr, "offen", "Titel", MB_OK), 0);
    EXPECT_EQ(VisibleBox(), nullptr);
}

}  // namespace
