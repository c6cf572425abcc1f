#include "platform/qt/rich_edit_layout.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <climits>
#include <cmath>

RichEditLayout::RichEditLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

RichEditLayout::Estimating::Estimating(QTextDocument* document, int exactAt, int alsoExactAt)
    : layout_(document ? dynamic_cast<RichEditLayout*>(document->documentLayout()) : nullptr) {
    if (!layout_) return;
    saved_ = layout_->estimating_;
    savedExact_[0] = layout_->exactAt_[0];
    savedExact_[1] = layout_->exactAt_[1];
    layout_->estimating_ = true;
    layout_->exactAt_[0] = exactAt;
    layout_->exactAt_[1] = alsoExactAt;
}

RichEditLayout::Estimating::~Estimating() {
    if (!layout_) return;
    layout_->estimating_ = saved_;
    layout_->exactAt_[0] = savedExact_[0];
    layout_->exactAt_[1] = savedExact_[1];
}

QRectF RichEditLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid()) return {};
    if (block.layout()->lineCount() == 0) {
        if (estimating_ && !block.contains(exactAt_[0]) && !block.contains(exactAt_[1])) return Estimate(block);
        const_cast<RichEditLayout*>(this)->LayOut(block);
    }
    // Laid out: Qt's own answer from the block's lines.
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

// A block that does not wrap has one line, and one more for each line
// separator it holds, each as high as the font's line spacing.
QRectF RichEditLayout::Estimate(const QTextBlock& block) const {
    if (!block.isVisible()) return {};
    QTextDocument* text = document();
    const qreal margin = text->documentMargin();
    const int lines = 1 + static_cast<int>(block.text().count(QChar::LineSeparator));
    qreal height = lines * QFontMetricsF(text->defaultFont()).lineSpacing();
    if (!block.next().isValid()) height += margin;
    return QRectF(0, 0, 2 * margin, height);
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
        PostSizeChange();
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
        PostSizeChange();
    }
}

// The widget hears of a new size once the current step is done: an edit
// then costs the edit alone (its caller, the worker among them, waits for
// it), and the scroll bars with the layout of the lines they show follow
// once for all edits before (told at once, the widget lays out the lines
// at the end and the ones it scrolls past). A wider block is found while
// the widget itself reads the size.
void RichEditLayout::PostSizeChange() {
    if (sizePosted_) return;
    sizePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            sizePosted_ = false;
            emit documentSizeChanged(documentSize());
        },
        Qt::QueuedConnection);
}
