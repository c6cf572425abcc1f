// The widget of a top-level window: an optional menu bar directly above the
// client area, in which the child windows are placed.
#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include "platform/window_system.h"

class QMenuBar;

class TopLevelWindow : public QWidget {
    // A class of its own for Qt's accessibility interface (accessibility.cpp).
    Q_OBJECT

public:
    TopLevelWindow(HWND handle, Qt::WindowFlags flags);
    QWidget* Client() const { return client_; }
    void SetMenuBar(QMenuBar* menuBar);
    bool HasMenuBar() const { return menuBar_ != nullptr; }
    // The height the menu bar takes above the client area (0 without one).
    int MenuBarHeight() const;
    // Opens the menu bar's first menu, as for the keyboard; nothing without one.
    void OpenMenuBar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOut();
    void GeometryEvent(const QEvent& event);

    HWND handle_;
    QWidget* client_;
    QPointer<QMenuBar> menuBar_;
};

// The widget of a top-level window; null for a child window.
struct WindowObject;
TopLevelWindow* TopLevelOf(const WindowObject& window);
