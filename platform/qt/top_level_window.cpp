#include "platform/qt/top_level_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <algorithm>

#include "platform/qt/deferred_deletion.h"
#include "platform/qt/window_procedures.h"
#include "platform/qt/window_thread.h"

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

void TopLevelWindow::LayOut() {
    const int menuHeight = MenuBarHeight();
    if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuHeight);
    client_->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

void TopLevelWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
    if (IsWindowThread() && LayerAliveHere()) TopLevelGeometryChanged(handle_);
}

void TopLevelWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (IsWindowThread() && LayerAliveHere()) TopLevelGeometryChanged(handle_);
}

void TopLevelWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && IsWindowThread() && LayerAliveHere()) {
        TopLevelStateChanged(handle_, static_cast<QWindowStateChangeEvent*>(event)->oldState());
    }
}

void TopLevelWindow::closeEvent(QCloseEvent* event) {
    // The close box asks the window's procedure, which decides.
    event->ignore();
    if (IsWindowThread() && LayerAliveHere()) SendMessageHere(handle_, WM_CLOSE, 0, 0);
}
