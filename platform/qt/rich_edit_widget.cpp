#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QMimeData>
#include <QTextCursor>

#include "platform/qt/rich_edit_state.h"
#include "platform/qt/rich_edit_sync.h"
#include "platform/qt/rich_edit_widget.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

RichEditWidget::RichEditWidget(HWND handle, bool singleLine, QWidget* parent)
    : QPlainTextEdit(parent), handle_(handle), singleLine_(singleLine) {
    if (singleLine_) {
        document()->setDocumentMargin(1);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

// What is copied is the text of the bytes selected: display line breaks
// are no part of it.
QMimeData* RichEditWidget::createMimeDataFromSelection() const {
    RichEditState* state = IsWindowThread() && LayerAliveHere() ? ControlOf<RichEditState>(handle_) : nullptr;
    if (!state) return QPlainTextEdit::createMimeDataFromSelection();
    const QTextCursor cursor = textCursor();
    const std::size_t from = state->text.ByteFromDocument(static_cast<std::size_t>(cursor.selectionStart()));
    const std::size_t to =
        std::max(from, state->text.ByteFromDocumentCeil(static_cast<std::size_t>(cursor.selectionEnd())));
    QString text =
        QString::fromStdU16String(RichEditText::Decode(std::string_view(state->text.Bytes()).substr(from, to - from)));
    text.replace(QChar(RichEditText::kParagraphBreak), QLatin1Char('\n'));
    auto* data = new QMimeData;
    data->setText(text);
    return data;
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
