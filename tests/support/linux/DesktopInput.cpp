// Clicks and keys on the Qt layer: Qt's own click, and key events sent to
// the control's widget, which the layer turns into the key messages the
// program's procedures see.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/key_translation.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/DesktopSteps.h"

namespace {

bool ctrlHeld = false;  // window thread only

// What the key types, as the keyboard gives it with Ctrl up or down.
QString TextOfKey(UINT virtualKey, bool ctrl) {
    if (virtualKey == VK_RETURN) return ctrl ? QStringLiteral("\n") : QStringLiteral("\r");
    if (virtualKey == VK_BACK) return QStringLiteral("\b");
    if (virtualKey == VK_TAB) return QStringLiteral("\t");
    if (virtualKey == VK_ESCAPE) return QStringLiteral("\x1b");
    if (virtualKey == VK_SPACE) return QStringLiteral(" ");
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return ctrl ? QString(QChar(static_cast<char16_t>(virtualKey - 'A' + 1)))
                    : QString(QChar(static_cast<char16_t>(virtualKey - 'A' + 'a')));
    }
    if (virtualKey >= '0' && virtualKey <= '9' && !ctrl) return QString(QChar(static_cast<char16_t>(virtualKey)));
    return QString();
}

void SendKey(HWND control, QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* widget = WidgetOf(control);
    if (widget == nullptr) return;
    QKeyEvent event(type, qtKey, modifiers, text);
    QApplication::sendEvent(widget, &event);
    // Outside a step the support serves the key messages at once; inside one
    // the loop that runs the step does.
    if (!InsideWindowThreadStep()) PumpFor(10);
}

Qt::KeyboardModifiers Held() { return ctrlHeld ? Qt::ControlModifier : Qt::NoModifier; }

}  // namespace

void Click(HWND button) {
    if (auto* widget = qobject_cast<QAbstractButton*>(WidgetOf(button))) widget->click();
}

void ClickDialogButton(HWND dialog, int id) { Click(GetDlgItem(dialog, id)); }

void HoldCtrl(HWND control, bool down) {
    ctrlHeld = down;
    // Qt reports Ctrl's own press with the modifier, its release without.
    SendKey(control, down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control,
            down ? Qt::ControlModifier : Qt::NoModifier, QString());
}

void KeyDown(HWND control, UINT virtualKey) {
    if (virtualKey == VK_CONTROL) return HoldCtrl(control, true);
    SendKey(control, QEvent::KeyPress, QtKeyOf(static_cast<int>(virtualKey)), Held(), TextOfKey(virtualKey, ctrlHeld));
}

void KeyUp(HWND control, UINT virtualKey) {
    if (virtualKey == VK_CONTROL) return HoldCtrl(control, false);
    SendKey(control, QEvent::KeyRelease, QtKeyOf(static_cast<int>(virtualKey)), Held(), QString());
}

void PressKey(HWND control, UINT virtualKey, bool withCtrl) {
    const bool pressCtrl = withCtrl && !ctrlHeld;
    if (pressCtrl) HoldCtrl(control, true);
    KeyDown(control, virtualKey);
    KeyUp(control, virtualKey);
    if (pressCtrl) HoldCtrl(control, false);
}

void TypeText(HWND control, const std::string& text) {
    const QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const QChar character : typed) {
        const int qtKey = character.toUpper().unicode();
        SendKey(control, QEvent::KeyPress, qtKey, Qt::NoModifier, QString(character));
        SendKey(control, QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(character));
    }
}
