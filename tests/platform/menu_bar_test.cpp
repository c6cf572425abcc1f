// Menu bars from menu templates: popups with their items and separators in
// template order, and WM_COMMAND with the item's id when one is chosen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <iterator>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "platform/posix/kernel_internal.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/resource_templates.h"
#include "platform/qt/window_table.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/linux/RecordingWindow.h"
#include "tests/support/ProgramMainWindow.h"

namespace {

// Checks how a flat menu template becomes a nested QMenuBar and how chosen items and F10 reach the
// window. The items form one list without explicit nesting: MF_POPUP opens a level whose entries
// follow, and MF_END marks the last entry of its level. So "eins" closes Zuletzt, "Beenden" closes
// &Datei, and Hilfe, the last of the top level, is followed by its own "Info". Outline and Find
// walk the resulting actions recursively, one to compare the shape, the other to trigger an
// action. The remaining tests load a menu from the program's resources or press F10 in its main
// window.
const MenuItemTemplate items[] = {
    {MF_POPUP, 0, "&Datei"},         {MF_STRING, 301, "Öffnen"},        {MF_SEPARATOR, 0, ""},
    {MF_POPUP, 0, "Zuletzt"},        {MF_STRING | MF_END, 302, "eins"}, {MF_STRING | MF_END, 303, "Beenden"},
    {MF_POPUP | MF_END, 0, "Hilfe"}, {MF_STRING | MF_END, 304, "Info"},
};
const MenuTemplate menu = {items, static_cast<int>(std::size(items))};

// A level of a menu as text: items by title, "-" for a separator, a
// popup's items in brackets.
std::string Outline(const QList<QAction*>& actions) {
    std::string out;
    for (QAction* action : actions) {
        if (!out.empty()) out += " ";
        if (action->isSeparator()) {
            out += "-";
            continue;
        }
        out += action->text().toStdString();
        if (action->menu() != nullptr) out += " [" + Outline(action->menu()->actions()) + "]";
    }
    return out;
}

// Searches depth first and compares the whole text, mnemonic included, so the first popup is found
// only as "&Datei". The test below uses the result without a null check, so it may ask only for
// texts that the template has.
QAction* Find(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions) {
        if (action->text() == text) return action;
        if (action->menu() != nullptr) {
            if (QAction* inner = Find(action->menu()->actions(), text)) return inner;
        }
    }
    return nullptr;
}

TEST(MenuBarTest, TemplateBecomesPopupsItemsAndSeparators) {
    RecordingWindow window;
    // The window is declared before the bar, so the bar, which sends to it, is destroyed first.
    std::unique_ptr<QMenuBar> bar(MenuBarFromTemplate(window.handle(), menu));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Outline(bar->actions()), "&Datei [Öffnen - Zuletzt [eins] Beenden] Hilfe [Info]");
    EXPECT_FALSE(bar->isNativeMenuBar());
}

TEST(MenuBarTest, ChoosingAnItemSendsItsIdToTheWindow) {
    RecordingWindow window;
    std::unique_ptr<QMenuBar> bar(MenuBarFromTemplate(window.handle(), menu));
    // The three items lie in the last popup, the nested one and the first one, and are triggered
    // against template order, so an id taken from position instead of from the item would show.
    for (const char* text : {"Info", "eins", "Öffnen"}) Find(bar->actions(), QString::fromUtf8(text))->trigger();

    EXPECT_EQ(window.Commands(), (std::vector<WORD>{304, 302, 301}));
    for (const RecordedMessage& m : window.messages()) {
        if (m.message != WM_COMMAND) continue;
        EXPECT_EQ(HIWORD(m.wParam), 0) << "a menu's notification code";
        EXPECT_EQ(m.lParam, 0) << "a menu names no control";
    }
}

TEST(MenuBarTest, ProgramMenuIsFoundByItsId) {
    RecordingWindow window;
    std::unique_ptr<QMenuBar> bar(LoadMenuBar(window.handle(), ModuleInstance(), MAKEINTRESOURCEA(IDR_MAINMENU)));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->actions().isEmpty());
}

TEST(MenuBarTest, UnknownMenusGiveNoBar) {
    RecordingWindow window;
    EXPECT_EQ(LoadMenuBar(window.handle(), ModuleInstance(), MAKEINTRESOURCEA(999)), nullptr);
    // 102 is an id under which the program's resource file holds a menu, so here the null module
    // alone has to make the call fail.
    EXPECT_EQ(LoadMenuBar(window.handle(), nullptr, MAKEINTRESOURCEA(102)), nullptr);
    EXPECT_EQ(LoadMenuBar(window.handle(), ModuleInstance(), "MAINMENU"), nullptr);
}

// F10 in any of the main window's fields opens its menu bar's first menu, as
// the platform's default window procedure does.
const ProgramControl f10Cases[] = {
    {"hostEdit", &AppContext::hostEdit},
    {"portEdit", &AppContext::portEdit},
    {"logView", &AppContext::logView},
};

class MenuBarByF10 : public testing::TestWithParam<ProgramControl> {};

TEST_P(MenuBarByF10, OpensTheFirstMenu) {
    OpenProgramMainWindow();
    const HWND field = app.*GetParam().control;
    // The field needs the focus first, since F10 is to work from inside an edit field and not only
    // from the main window itself.
    SetFocus(field);
    PressKey(field, VK_F10);
    ASSERT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
        << "no menu opened";
    const auto* bar = WidgetOf(app.mainWindow)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());
    EXPECT_EQ(QApplication::activePopupWidget(), bar->actions().front()->menu());
    // The open popup is closed so that it is not still the active one when the next field's case
    // starts.
    QApplication::activePopupWidget()->close();
}

INSTANTIATE_TEST_SUITE_P(Fields, MenuBarByF10, testing::ValuesIn(f10Cases), ProgramControlName);

}  // namespace
