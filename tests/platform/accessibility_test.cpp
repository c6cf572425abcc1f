// What a screen reader learns from the real main window through Qt's
// accessibility interface: each field named by the static text before it, as
// the platform's accessibility layer names it, one-line fields single-line,
// the main window a frame and a tool window a dialog.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <ostream>
#include <string>

#include "app/AppContext.h"
#include "platform/qt/window_table.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramMainWindow.h"

namespace {

// Asks Qt's accessibility interface what it says of the program's real windows. InterfaceOf goes
// from an HWND to its widget and on to the widget's interface, and gives null when the handle has
// no widget. One test runs for each field of the main window, the other compares the roles of the
// main window and of a dialog opened from its menu. Both open the main window first, because the
// handles are read from app after that.
QAccessibleInterface* InterfaceOf(HWND window) {
    QWidget* widget = WidgetOf(window);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

struct FieldCase {
    const char* label;
    // The cases are built before a window exists, so they hold a pointer to member; app.*c.field
    // reads the handle only when the test runs.
    HWND AppContext::*field;
    const char* name;  // the static text before it; none before the input and the log
    bool multiLine;
    bool readOnly;
};

// GoogleTest finds this by its name and prints the label for a case, not the bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.label; }

class AccessibleField : public testing::TestWithParam<FieldCase> {};

TEST_P(AccessibleField, SaysItsNameAndKind) {
    const FieldCase& c = GetParam();
    OpenProgramMainWindow();
    QAccessibleInterface* field = InterfaceOf(app.*c.field);
    ASSERT_NE(field, nullptr);

    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_EQ(field->state().multiLine, c.multiLine);
    EXPECT_EQ(field->state().readOnly, c.readOnly);
    EXPECT_EQ(field->state().editable, !c.readOnly);
    ASSERT_NE(field->textInterface(), nullptr);
    // A text set through the Win32 call must show in both places a reader can ask, the value and
    // the text interface. The read-only log takes it too, since read-only stops the user's typing,
    // not SetWindowTextA.
    SetWindowTextA(app.*c.field, "81");
    EXPECT_EQ(field->text(QAccessible::Value).toStdString(), "81");
    EXPECT_EQ(field->textInterface()->text(0, field->textInterface()->characterCount()).toStdString(), "81");
}

INSTANTIATE_TEST_SUITE_P(Fields, AccessibleField,
                         testing::Values(FieldCase{"Server", &AppContext::hostEdit, "Servername/IP-Adresse", false,
                                                   false},
                                         FieldCase{"Port", &AppContext::portEdit, "Port", false, false},
                                         FieldCase{"Input", &AppContext::inputEdit, "", true, false},
                                         FieldCase{"Log", &AppContext::logView, "", true, true}),
                         [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.label); });

TEST(AccessibleWindows, TheMainWindowIsAFrameAndAToolWindowADialog) {
    OpenProgramMainWindow();
    QAccessibleInterface* main = InterfaceOf(app.mainWindow);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->role(), QAccessible::Window);
    EXPECT_FALSE(main->text(QAccessible::Name).isEmpty());

    ASSERT_TRUE(ChooseMenuCommand(app.mainWindow, IDM_LOOKUP));
    std::vector<HWND> dialogs;
    // The condition stores its result on each try, so once PumpUntil succeeds dialogs is not empty
    // and front() is valid.
    ASSERT_TRUE(PumpUntil([&] { return !(dialogs = VisibleWindowsTitled("Internet IP-Adresse")).empty(); }));
    QAccessibleInterface* dialog = InterfaceOf(dialogs.front());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name).toStdString(), "Internet IP-Adresse");
}

}  // namespace
