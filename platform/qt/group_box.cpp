#include "platform/qt/group_box.h"

#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <qdrawutil.h>

namespace {

// Where the caption starts, and the room kept clear of the line on each side
// of its text.
constexpr int kCaptionIndent = 8;
constexpr int kCaptionPadding = 2;

}  // namespace

void GroupBoxWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QString caption = title();
    const int lineY = caption.isEmpty() ? 0 : metrics.height() / 2;
    const QRect frame(0, lineY, width(), height() - lineY);

    const QSize textSize = metrics.size(Qt::TextShowMnemonic, caption);
    const QRect captionRect(kCaptionIndent, 0, textSize.width() + 2 * kCaptionPadding, metrics.height());
    if (!caption.isEmpty()) painter.setClipRegion(QRegion(rect()).subtracted(QRegion(captionRect)));
    // Etched: a shadow line with a light one beside it.
    qDrawShadeRect(&painter, frame, palette(), true, 1);
    if (caption.isEmpty()) return;

    painter.setClipping(false);
    style()->drawItemText(&painter, captionRect.adjusted(kCaptionPadding, 0, -kCaptionPadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption,
                          QPalette::WindowText);
}
