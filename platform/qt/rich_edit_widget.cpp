#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QMimeData>

#include "platform/qt/rich_edit_state.h"
#include "platform/qt/window_thread.h"

RichEditWidget::RichEditWidget(HWND handle, bool singleLine, QWidget* parent)
    : QPlainTextEdit(parent), handle_(handle), singleLine_(singleLine) {
    if (singleLine_) {
        document()->setDocumentMargin(1);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void RichEditWidget::insertFromMimeData(const QMimeData* source) {
    if (!source || !IsWindowThread() || !LayerAliveHere()) return;
    if (RichEditState* state = ControlOf<RichEditState>(handle_)) PasteText(*state, source->text());
}

void RichEditWidget::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    CentreLine();
}

void RichEditWidget::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) CentreLine();
}

// A one-line field shows its line in the middle of its height.
void RichEditWidget::CentreLine() {
    if (!singleLine_) return;
    const int available = contentsRect().height();
    const int line = QFontMetrics(font()).lineSpacing() + 2 * static_cast<int>(document()->documentMargin());
    setViewportMargins(0, std::max(0, (available - line) / 2), 0, 0);
}
