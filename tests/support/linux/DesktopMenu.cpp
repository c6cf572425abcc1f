// The menu bar on the Qt layer: the QMenuBar the layer makes of the menu
// resource, whose command items carry their id.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"

namespace {

QMenuBar* BarOf(HWND window) {
    QWidget* widget = WidgetOf(window);
    return widget != nullptr ? widget->window()->findChild<QMenuBar*>() : nullptr;
}

QAction* ActionWithId(const QList<QAction*>& actions, UINT id) {
    for (QAction* action : actions) {
        if (action->menu() != nullptr) {
            if (QAction* inner = ActionWithId(action->menu()->actions(), id)) return inner;
        } else if (!action->isSeparator() && action->data().isValid() && action->data().toUInt() == id) {
            return action;
        }
    }
    return nullptr;
}

std::vector<MenuEntry> EntriesOf(const QList<QAction*>& actions) {
    std::vector<MenuEntry> entries;
    for (QAction* action : actions) {
        MenuEntry entry;
        entry.separator = action->isSeparator();
        if (!entry.separator) entry.text = action->text().toStdString();
        if (action->menu() != nullptr) {
            entry.items = EntriesOf(action->menu()->actions());
        } else if (action->data().isValid()) {
            entry.id = action->data().toUInt();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

bool ChooseMenuCommand(HWND window, UINT id) {
    QMenuBar* bar = BarOf(window);
    QAction* action = bar != nullptr ? ActionWithId(bar->actions(), id) : nullptr;
    // The user cannot choose an item the bar lacks or shows greyed.
    if (action == nullptr || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

std::vector<MenuEntry> MenuBarOf(HWND window) {
    QMenuBar* bar = BarOf(window);
    return bar != nullptr ? EntriesOf(bar->actions()) : std::vector<MenuEntry>();
}
