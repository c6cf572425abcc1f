#include "platform/qt/key_input.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/message_queue.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <array>

namespace {

constexpr LPARAM kExtendedBit = 1 << 24;
constexpr LPARAM kContextBit = 1 << 29;
constexpr LPARAM kPreviousStateBit = 1 << 30;
constexpr LPARAM kTransitionBit = static_cast<LPARAM>(1u << 31);

// What a key message was made of, for TranslateMessage and for the replay.
struct KeyRecord {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM virtualKey = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    int qtKey = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat = false;
};

struct KeyState {
    std::array<KeyRecord, 64> records;
    std::size_t next = 0;
    Qt::KeyboardModifiers modifiers;
    const KeyRecord* dispatching = nullptr;
    bool replaying = false;
    DialogKeyHook hook = nullptr;
};

KeyState& State() {
    static KeyState* state = new KeyState;  // window thread only
    return *state;
}

const KeyRecord* FindRecord(HWND window, UINT message, WPARAM virtualKey, LPARAM lParam, const DWORD* time) {
    KeyState& state = State();
    for (std::size_t i = 0; i < state.records.size(); ++i) {
        const KeyRecord& r = state.records[(state.next + state.records.size() - 1 - i) % state.records.size()];
        if (r.window == window && r.message == message && r.virtualKey == virtualKey && r.lParam == lParam &&
            (!time || r.time == *time)) {
            return &r;
        }
    }
    return nullptr;
}

class KeyCapture : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (State().replaying || !IsWindowThread() || !LayerAliveHere()) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: return TakeKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
            case QEvent::InputMethod:
                return TakeInputMethod(static_cast<QWidget*>(watched), static_cast<QInputMethodEvent*>(event));
            default: return false;
        }
    }

private:
    static bool TakeKey(QWidget* widget, QKeyEvent* key) {
        const HWND window = HandleOf(widget);
        if (!window) return false;
        if (!widget->isEnabled()) return true;  // a disabled window takes no keyboard input
        KeyState& state = State();
        const bool down = key->type() == QEvent::KeyPress;
        state.modifiers = key->modifiers();
        const int virtualKey = VirtualKeyOf(key->key(), key->modifiers());
        if (virtualKey == 0) return true;  // no key of the platform's: it does nothing
        if (state.hook && state.hook(window, virtualKey, down)) return true;

        // F10 is a system key of its own, as with Alt: it leads to the menu bar.
        const bool system = ((key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier)) ||
                            static_cast<WPARAM>(virtualKey) == kMenuBarKey;
        LPARAM lParam = 1 | (static_cast<LPARAM>(key->nativeScanCode() & 0xFF) << 16);
        if (IsExtendedKey(key->key(), key->modifiers())) lParam |= kExtendedBit;
        if (system) lParam |= kContextBit;
        if (down) {
            if (key->isAutoRepeat()) lParam |= kPreviousStateBit;
        } else {
            lParam |= kPreviousStateBit | kTransitionBit;
        }
        const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        const MSG queued{window, message, static_cast<WPARAM>(virtualKey), lParam, NextMessageTime(), {0, 0}};
        KeyRecord& record = state.records[state.next];
        state.next = (state.next + 1) % state.records.size();
        record = {window,           message,     queued.wParam,      lParam, queued.time, key->key(),
                  key->modifiers(), key->text(), key->isAutoRepeat()};
        QueueInputMessage(queued);
        return true;
    }

    // Text an input method commits arrives as characters, as the platform's
    // input methods deliver theirs; only the preedit goes on to the widget.
    static bool TakeInputMethod(QWidget* widget, QInputMethodEvent* event) {
        const HWND window = HandleOf(widget);
        if (!window || event->commitString().isEmpty()) return false;
        if (!widget->isEnabled()) return true;
        for (char32_t c : event->commitString().toUcs4()) {
            QueueInputMessage({window, WM_CHAR, static_cast<WPARAM>(c), 1, NextMessageTime(), {0, 0}});
        }
        QInputMethodEvent preedit(event->preeditString(), event->attributes());
        KeyState& state = State();
        const bool saved = state.replaying;
        state.replaying = true;
        QCoreApplication::sendEvent(widget, &preedit);
        state.replaying = saved;
        return true;
    }
};

}  // namespace

void CaptureKeysOf(QWidget* widget) {
    static KeyCapture* capture = new KeyCapture;  // lives as long as the process
    widget->installEventFilter(capture);
}

void SetDialogKeyHook(DialogKeyHook hook) {
    if (IsWindowThread()) State().hook = hook;
}

std::u32string CharactersOfKeyMessage(const MSG& message) {
    const KeyRecord* record = FindRecord(message.hwnd, message.message, message.wParam, message.lParam, &message.time);
    const Qt::KeyboardModifiers modifiers = record ? record->modifiers : State().modifiers;
    return CharactersOf(static_cast<int>(message.wParam), modifiers & Qt::ControlModifier,
                        (modifiers & Qt::AltModifier) || message.message == WM_SYSKEYDOWN,
                        modifiers & Qt::ShiftModifier, record ? record->text : QString());
}

DispatchingKeyScope::DispatchingKeyScope(const MSG& message) : saved_(State().dispatching) {
    if (message.message >= WM_KEYDOWN && message.message <= WM_SYSKEYUP) {
        State().dispatching = FindRecord(message.hwnd, message.message, message.wParam, message.lParam, &message.time);
    }
}

DispatchingKeyScope::~DispatchingKeyScope() { State().dispatching = static_cast<const KeyRecord*>(saved_); }

void ReplayKey(QWidget* widget, HWND window, UINT message, WPARAM virtualKey, LPARAM lParam, bool withText) {
    if (!widget) return;
    KeyState& state = State();
    const KeyRecord* record = state.dispatching;
    if (!record || record->window != window || record->message != message || record->virtualKey != virtualKey ||
        record->lParam != lParam) {
        record = FindRecord(window, message, virtualKey, lParam, nullptr);
    }
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const int qtKey = record ? record->qtKey : QtKeyOf(static_cast<int>(virtualKey));
    if (qtKey == Qt::Key_unknown) return;
    const Qt::KeyboardModifiers modifiers = record ? record->modifiers : state.modifiers;
    const QString text = withText && record ? record->text : QString();
    QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, modifiers, text,
                  record ? record->autoRepeat : false);
    const bool saved = state.replaying;
    state.replaying = true;
    QCoreApplication::sendEvent(widget, &key);
    state.replaying = saved;
}
