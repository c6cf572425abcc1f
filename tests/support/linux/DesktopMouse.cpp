// Clicks by the mouse on the Qt layer: a press and a release sent to the
// widget at a point inside it, which Qt handles as the user's click, with
// the widget's own mouse handling (the button's, the menu's) below the
// handler the click starts.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"

namespace {

// True while a click of ClickAt is being handled; window thread only.
bool clickHandled = false;

// A press and a release at the middle of within (of the whole widget when
// it is not valid), sent from a timer step of its own. The widget must
// outlive its handler: the handler may have opened a modal loop in which the
// window goes, but the widget is still in use below it.
void ClickAt(QWidget* widget, QRect within = {}) {
    if (!within.isValid()) within = widget->rect();
    const QPointF local(within.center());
    const QPointF global(widget->mapToGlobal(within.center()));
    QObject::connect(widget, &QObject::destroyed, [] {
        if (!clickHandled) return;
        std::fprintf(stderr, "a widget was deleted while its click was being handled\n");
        std::fflush(stderr);
        std::_Exit(6);
    });
    QTimer::singleShot(0, [target = QPointer<QWidget>(widget), local, global] {
        if (!target) return;
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        const bool outer = !clickHandled;
        clickHandled = true;
        QCoreApplication::sendEvent(target, &press);
        if (target) QCoreApplication::sendEvent(target, &release);
        if (outer) clickHandled = false;
    });
}

// The bar's title action whose menu holds the command, and the command's own.
bool FindInBar(QMenuBar* bar, UINT id, QAction** title, QAction** item) {
    for (QAction* top : bar->actions()) {
        if (top->menu() == nullptr) continue;
        for (QAction* action : top->menu()->actions()) {
            if (!action->isSeparator() && action->data().isValid() && action->data().toUInt() == id) {
                *title = top;
                *item = action;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void ClickByMouse(HWND button) {
    if (QWidget* widget = WidgetOf(button)) ClickAt(widget);
}

bool ChooseMenuCommandByMouse(HWND window, UINT id) {
    QWidget* widget = WidgetOf(window);
    QMenuBar* bar = widget != nullptr ? widget->window()->findChild<QMenuBar*>() : nullptr;
    QAction* title = nullptr;
    QAction* item = nullptr;
    if (bar == nullptr || !FindInBar(bar, id, &title, &item)) return false;
    ClickAt(bar, bar->actionGeometry(title));
    // Once the click on its title has opened it, the item is clicked.
    RepeatOnWindowThread([menu = QPointer<QMenu>(title->menu()), item = QPointer<QAction>(item)] {
        if (!menu || !item || !menu->isVisible()) return false;
        ClickAt(menu, menu->actionGeometry(item));
        return true;
    });
    return true;
}
