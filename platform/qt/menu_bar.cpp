// Menu bars from menu templates: popups, items and separators; choosing an
// item sends WM_COMMAND with its id to the window.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include "platform/qt/menu_bar.h"
#include "platform/qt/module_resources.h"
#include "platform/qt/resource_templates.h"
#include "platform/qt/thread_handoff.h"

namespace {

QString ItemText(const MenuItemTemplate& item) {
    // The platform's mnemonic marker '&' (and "&&" for a literal one) is Qt's.
    return item.text == nullptr ? QString() : QString::fromUtf8(item.text);
}

// Adds the items of one level, from index on, up to the one that carries
// MF_END; a popup's items follow it in the template.
template <typename Menu>
void AddLevel(Menu* target, HWND window, const MenuTemplate& menu, int& index) {
    while (index < menu.itemCount) {
        const MenuItemTemplate& item = menu.items[index++];
        if (item.flags & MF_POPUP) {
            AddLevel(target->addMenu(ItemText(item)), window, menu, index);
        } else if (item.flags & MF_SEPARATOR) {
            target->addSeparator();
        } else {
            UINT id = item.id;
            QAction* action = target->addAction(ItemText(item));
            // The command id, by which the item is found again.
            action->setData(id);
            QObject::connect(action, &QAction::triggered, [window, id] {
                // A menu's notification code is 0 and it names no control.
                SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            });
        }
        if (item.flags & MF_END) return;
    }
}

}  // namespace

QMenuBar* MenuBarFromTemplate(HWND window, const MenuTemplate& menu) {
    auto* bar = new QMenuBar;
    // The bar is drawn in the window, never handed to a desktop-wide menu.
    bar->setNativeMenuBar(false);
    int index = 0;
    while (index < menu.itemCount) AddLevel(bar, window, menu, index);
    return bar;
}

QMenuBar* LoadMenuBar(HWND window, HINSTANCE instance, LPCSTR menuName) {
    QMenuBar* bar = nullptr;
    RunOnWindowThread([&] {
        const auto* menu = static_cast<const MenuTemplate*>(FindModuleResource(instance, RT_MENU, menuName));
        if (menu != nullptr) bar = MenuBarFromTemplate(window, *menu);
    });
    return bar;
}
