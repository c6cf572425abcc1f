// "Static": a text label.
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "platform/qt/controls_common.h"
#include "platform/qt/static_control.h"
#include "platform/qt/window_table.h"

namespace {

constexpr DWORD kStaticTypeMask = 0x1F;
constexpr DWORD kCenter = 0x1;
constexpr DWORD kRight = 0x2;

// The platform wraps a text static's lines at blanks only and clips a word
// that does not fit; Qt also breaks at hyphens and slashes. A label one line
// high therefore keeps its one line, clipped, and only taller labels wrap.
class StaticLabel : public QLabel {
public:
    StaticLabel(bool wraps, QWidget* parent) : QLabel(parent), wraps_(wraps) {}

protected:
    // A one-line caption a little wider than its control is drawn condensed
    // rather than cut off, so that it stays readable whole.
    void paintEvent(QPaintEvent* event) override {
        const QRect area = contentsRect();
        const QString caption = text();
        QFont condensed = font();
        if (wordWrap() || area.width() <= 1 || QFontMetrics(condensed).horizontalAdvance(caption) <= area.width()) {
            QLabel::paintEvent(event);
            return;
        }
        // One pixel to spare, so that the last letter does not touch the edge.
        for (int stretch = 99; stretch >= kNarrowestStretch; --stretch) {
            condensed.setStretch(stretch);
            if (QFontMetrics(condensed).horizontalAdvance(caption) < area.width()) break;
        }
        QPainter painter(this);
        painter.setFont(condensed);
        style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), caption,
                              foregroundRole());
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        UpdateWrap();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) UpdateWrap();
    }

private:
    void UpdateWrap() { setWordWrap(wraps_ && height() >= 2 * QFontMetrics(font()).lineSpacing()); }

    // Narrower than this is no longer easy to read; the rest is cut off.
    static constexpr int kNarrowestStretch = 85;
    bool wraps_;
};

}  // namespace

void CreateStaticControl(WindowObject& window, QWidget* parent) {
    const DWORD type = window.style & kStaticTypeMask;
    auto* label = new StaticLabel(type <= kRight, parent);
    label->setTextFormat(Qt::PlainText);
    const Qt::Alignment horizontal = type == kCenter  ? Qt::AlignHCenter
                                     : type == kRight ? Qt::AlignRight
                                                      : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setText(DisplayText(window.text));
    window.widget = window.client = label;
}

LRESULT CALLBACK StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* window = WindowObjectOf(handle);
    auto* label = window ? qobject_cast<QLabel*>(window->widget.data()) : nullptr;
    switch (message) {
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcA(handle, message, wParam, lParam);
            if (label) label->setText(DisplayText(window->text));
            return result;
        }
        case WM_SETFONT:
            if (label) ApplyWindowFont(label, wParam);
            return DefWindowProcA(handle, message, wParam, lParam);
        default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}
