#include "platform/qt/rich_edit_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <climits>
#include <cmath>

RichEditLayout::RichEditLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QRectF RichEditLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid()) return {};
    if (block.layout()->lineCount() == 0) const_cast<RichEditLayout*>(this)->LayOut(block);
    // Laid out: Qt's own answer from the block's lines.
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

QSizeF RichEditLayout::documentSize() const { return QSizeF(widest_, document()->lineCount()); }

void RichEditLayout::documentChanged(int from, int removed, int added) {
    (void)removed;
    QTextDocument* text = document();
    // What changed lies in [from, from + added] of the new document; the
    // character behind it too, whose block may have been split off.
    const QTextBlock last = text->findBlock(std::min(from + added, std::max(0, text->characterCount() - 1)));
    for (QTextBlock block = text->findBlock(from); block.isValid(); block = block.next()) {
        block.clearLayout();
        if (block == last) break;
    }
    const int blocks = text->blockCount();
    if (blocks != blockCount_) {
        blockCount_ = blocks;
        emit documentSizeChanged(documentSize());
    }
    emit update(QRectF(0., -text->documentMargin(), 1000000000., 1000000000.));
}

// As Qt's plain-text layout lays out a block that does not wrap.
void RichEditLayout::LayOut(const QTextBlock& block) {
    QTextDocument* text = document();
    const qreal margin = text->documentMargin();
    QTextLayout* layout = block.layout();
    layout->setTextOption(text->defaultTextOption());
    layout->beginLayout();
    qreal height = 0;
    qreal width = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        line.setLineWidth(qreal(INT_MAX) - 2 * margin);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0) height += std::ceil(line.leading());
        width = std::max(width, line.naturalTextWidth() + 2 * margin);
    }
    layout->endLayout();
    const int lines = text->lineCount();
    const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (lines != text->lineCount()) emit documentSizeChanged(documentSize());
    if (width > widest_) {
        widest_ = width;
        PostWidthChange();
    }
}

// A wider block widens the horizontal range once the current step is done:
// a layout is asked for while the widget itself reads the size.
void RichEditLayout::PostWidthChange() {
    if (widthPosted_) return;
    widthPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            widthPosted_ = false;
            emit documentSizeChanged(documentSize());
        },
        Qt::QueuedConnection);
}
