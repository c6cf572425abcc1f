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

    // While one lives, a block not laid out yet answers with the height of
    // its lines instead of being laid out: for the layer's own edits and
    // caret moves, where the widget only measures how far its lines lie
    // (from its top line to the caret at the end, say); what it paints and
    // navigates is laid out as before. Any document without this layout
    // is left alone.
    // The blocks at the positions given are laid out all the same (the
    // caret's, which the widget keeps in view line by line).
    class Estimating {
    public:
        explicit Estimating(QTextDocument* document, int exactAt = -1, int alsoExactAt = -1);
        ~Estimating();
        Estimating(const Estimating&) = delete;
        Estimating& operator=(const Estimating&) = delete;

    private:
        RichEditLayout* layout_;
        bool saved_ = false;
        int savedExact_[2] = {-1, -1};
    };

    QRectF blockBoundingRect(const QTextBlock& block) const override;
    QSizeF documentSize() const override;

protected:
    void documentChanged(int from, int removed, int added) override;

private:
    void LayOut(const QTextBlock& block);
    QRectF Estimate(const QTextBlock& block) const;
    void PostSizeChange();

    int blockCount_ = 1;
    qreal widest_ = 0;
    bool sizePosted_ = false;
    bool estimating_ = false;
    int exactAt_[2] = {-1, -1};
};
