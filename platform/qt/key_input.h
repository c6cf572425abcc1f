// Keyboard input of the layer's windows, taken from Qt: key events become
// queued key messages for the focused window; what a control's own
// procedure receives is replayed to its widget.
#pragma once

#include <QString>
#include <string>

#include "platform/window_system.h"

class QWidget;

// F10 (VK_F10): like Alt, a system key, whose release leads to the menu bar.
constexpr WPARAM kMenuBarKey = VK_F10;

// Takes the key events of a window's widget.
void CaptureKeysOf(QWidget* widget);

// The characters TranslateMessage makes of a key-down message.
std::u32string CharactersOfKeyMessage(const MSG& message);

// Marks the key message being dispatched, so that the control it reaches
// can replay the very key that made it.
class DispatchingKeyScope {
public:
    explicit DispatchingKeyScope(const MSG& message);
    ~DispatchingKeyScope();
    DispatchingKeyScope(const DispatchingKeyScope&) = delete;
    DispatchingKeyScope& operator=(const DispatchingKeyScope&) = delete;

private:
    const void* saved_;
};

// Gives a key message that reached a control's own procedure to its widget,
// for the widget's own handling of the key (moving, selecting, deleting,
// the clipboard keys). Without text the key types nothing: typing is the
// character message's work.
void ReplayKey(QWidget* widget, HWND window, UINT message, WPARAM virtualKey, LPARAM lParam, bool withText);

// Dialog navigation inside a modal dialog's loop: Return presses the default
// button, Escape sends IDCANCEL. The core's key path asks the hook first;
// true means the key was taken and goes no further.
using DialogKeyHook = bool (*)(HWND focus, int virtualKey, bool keyDown);
void SetDialogKeyHook(DialogKeyHook hook);
