// "Static": a text label.
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include "platform/qt/controls_common.h"
#include "platform/qt/window_classes.h"
#include "platform/qt/window_object.h"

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

    bool wraps_;
};

}  // namespace

void CreateStaticControl(WindowObject& window, QWidget* parent) {
    const DWORD type = window.style & kStaticTypeMask;
    auto* label = new StaticLabel(type <= kRight, parent);
    label->setTextFormat(Qt::PlainText);
    const Qt::Alignment horizontal = type == kCenter ? Qt::AlignHCenter : type == kRight ? Qt::AlignRight : Qt::AlignLeft;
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
