// Qt's own texts in its widgets are German from the start: the context menu
// of the program's edit fields, opened by the right mouse button before any
// message box or file dialog has been shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramMainWindow.h"

namespace {

// The texts of the context menu that a right click on the edit field opens,
// without their mnemonics and shortcuts; the menu is closed again.
std::vector<std::string> ContextMenuTexts(HWND edit) {
    auto* field = qobject_cast<QPlainTextEdit*>(WidgetOf(edit));
    if (field == nullptr) return {};
    std::vector<std::string> texts;
    bool seen = false;
    RepeatOnWindowThread([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return false;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            texts.push_back(text.remove(QLatin1Char('&')).toStdString());
        }
        menu->close();
        seen = true;
        return true;
    });
    const QPoint inside(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, field->viewport()->mapToGlobal(inside));
    QCoreApplication::sendEvent(field->viewport(), &click);
    PumpUntil([&] { return seen; });
    return texts;
}

const ProgramControl fieldCases[] = {
    {"hostEdit", &AppContext::hostEdit},
    {"portEdit", &AppContext::portEdit},
};

class QtTextsAtStart : public testing::TestWithParam<ProgramControl> {};

TEST_P(QtTextsAtStart, TheEditFieldsContextMenuIsGerman) {
    OpenProgramMainWindow();
    const std::vector<std::string> texts = ContextMenuTexts(app.*GetParam().control);
    const std::vector<std::string> expected = {"Rückgängig", "Wiederherstellen", "Ausschneiden",   "Kopieren",
                                               "Einfügen",   "Löschen",          "Alles auswählen"};
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, QtTextsAtStart, testing::ValuesIn(fieldCases), ProgramControlName);

}  // namespace
