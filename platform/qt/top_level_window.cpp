#include "platform/qt/deferred_deletion.h"
#include "platform/qt/geometry.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/top_level_window.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_table.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QWindow>
#include <algorithm>

TopLevelWindow::TopLevelWindow(HWND handle, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), handle_(handle), client_(new QWidget(this)) {
    client_->setAutoFillBackground(false);
}

void TopLevelWindow::SetMenuBar(QMenuBar* menuBar) {
    if (menuBar_) {
        menuBar_->hide();
        DeleteWhenUnused(menuBar_);
    }
    menuBar_ = menuBar;
    if (menuBar_) {
        menuBar_->setParent(this);
        menuBar_->show();
    }
    LayOut();
}

int TopLevelWindow::MenuBarHeight() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

void TopLevelWindow::OpenMenuBar() {
    if (!menuBar_) return;
    for (QAction* action : menuBar_->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            menuBar_->setActiveAction(action);
            return;
        }
    }
}

void TopLevelWindow::LayOut() {
    const int menuHeight = MenuBarHeight();
    if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuHeight);
    client_->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

void TopLevelWindow::GeometryEvent(const QEvent& event) {
    if (!IsWindowThread() || !LayerAliveHere()) return;
    // A move-and-resize from the window system (a window manager's edge
    // drag) reaches the widget as a resize that still has the old position,
    // then a move; the native window's geometry holds both at once.
    const bool fromWindowSystem = event.spontaneous() && windowHandle() != nullptr;
    TopLevelGeometryChanged(handle_, fromWindowSystem ? windowHandle()->geometry() : geometry(), fromWindowSystem);
}

void TopLevelWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
    GeometryEvent(*event);
}

void TopLevelWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    GeometryEvent(*event);
}

void TopLevelWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && IsWindowThread() && LayerAliveHere()) {
        TopLevelStateChanged(handle_, static_cast<QWindowStateChangeEvent*>(event)->oldState());
    }
}

void TopLevelWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (IsWindowThread() && LayerAliveHere()) TopLevelShown(handle_);
}

void TopLevelWindow::closeEvent(QCloseEvent* event) {
    // The close box asks the window's procedure, which decides.
    event->ignore();
    if (IsWindowThread() && LayerAliveHere()) SendMessageHere(handle_, WM_CLOSE, 0, 0);
}

TopLevelWindow* TopLevelOf(const WindowObject& window) {
    return window.IsChild() ? nullptr : dynamic_cast<TopLevelWindow*>(window.widget.data());
}
