// The rich edit's widget: a plain-text editor that hands its clipboard and
// size changes to the control (rich_edit_widget.cpp).
#pragma once

#include <QPlainTextEdit>

#include "platform/window_system.h"

class RichEditWidget : public QPlainTextEdit {
    // A class of its own for Qt's accessibility interface (accessibility.cpp).
    Q_OBJECT

public:
    RichEditWidget(HWND handle, bool singleLine, QWidget* parent);
    bool SingleLine() const { return singleLine_; }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CentreLine();

    HWND handle_;
    bool singleLine_;
};
