// The layout of a rich edit that does not wrap (the log): blocks are laid
// out only when asked for (shown, scrolled to, the caret in them), and the
// width of the widest block laid out is kept as it grows.
#pragma once

#include <QPlainTextDocumentLayout>

// Qt's own plain-text layout lays out every block that an edit touches at
// once, and keeps the number of its widest block, which it does not
// renumber right when the oldest lines go: from then on each layout of the
// block that now has that number scans every block of the document. This
// one gives the edit widget the same answers without either.
class RichEditLayout : public QPlainTextDocumentLayout {
public:
    explicit RichEditLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;
    QSizeF documentSize() const override;

protected:
    void documentChanged(int from, int removed, int added) override;

private:
    void LayOut(const QTextBlock& block);
    void PostWidthChange();

    int blockCount_ = 1;
    qreal widest_ = 0;
    bool widthPosted_ = false;
};
