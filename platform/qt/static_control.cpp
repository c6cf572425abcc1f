// "Static": a text label.
#include <QLabel>

#include "platform/qt/controls_common.h"
#include "platform/qt/window_classes.h"
#include "platform/qt/window_object.h"

namespace {

constexpr DWORD kStaticTypeMask = 0x1F;
constexpr DWORD kCenter = 0x1;
constexpr DWORD kRight = 0x2;

}  // namespace

void CreateStaticControl(WindowObject& window, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    const DWORD type = window.style & kStaticTypeMask;
    const Qt::Alignment horizontal = type == kCenter ? Qt::AlignHCenter : type == kRight ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(type <= kRight);  // the platform's text statics wrap at words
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
