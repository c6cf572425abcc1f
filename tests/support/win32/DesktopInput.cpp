// Clicks and keys on Windows. A click is the button's own BM_CLICK; a key is
// the thread's keyboard state set as the key leaves it plus the key message
// in the queue, which the loop's TranslateMessage turns into the character
// the keyboard gives, Ctrl included.
#include <string>

#include "tests/support/Desktop.h"
#include "tests/support/DesktopSteps.h"

namespace {

void SetKeyState(UINT virtualKey, bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const auto set = [&keys, down](UINT key) {
        keys[key] = down ? static_cast<BYTE>(keys[key] | 0x80) : static_cast<BYTE>(keys[key] & ~0x80);
    };
    set(virtualKey);
    if (virtualKey == VK_CONTROL) set(VK_LCONTROL);
    if (virtualKey == VK_SHIFT) set(VK_LSHIFT);
    SetKeyboardState(keys);
}

// Outside a step the support serves the key at once; inside one the loop
// that runs the step does, a dialog's with its dialog keys.
void ServeInput() {
    if (!InsideWindowThreadStep()) PumpFor(10);
}

bool KeyIsDown(UINT virtualKey) { return (GetKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0; }

// The key message's lParam: one press, the key's scan code, whether it was
// down before, and for a release the transition.
LPARAM KeyData(UINT virtualKey, bool down, bool wasDown) {
    LPARAM data = 1 | static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC) & 0xFF) << 16;
    if (wasDown) data |= static_cast<LPARAM>(1) << 30;
    if (!down) data |= static_cast<LPARAM>(1u << 31);
    return data;
}

void PostKey(HWND control, UINT virtualKey, bool down) {
    const bool wasDown = KeyIsDown(virtualKey);
    SetKeyState(virtualKey, down);
    PostMessageA(control, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, KeyData(virtualKey, down, wasDown));
    ServeInput();
}

}  // namespace

void Click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

void ClickDialogButton(HWND dialog, int id) {
    if (HWND button = GetDlgItem(dialog, id)) Click(button);
}

void HoldCtrl(HWND control, bool down) { PostKey(control, VK_CONTROL, down); }

void KeyDown(HWND control, UINT virtualKey) { PostKey(control, virtualKey, true); }

void KeyUp(HWND control, UINT virtualKey) { PostKey(control, virtualKey, false); }

void PressKey(HWND control, UINT virtualKey, bool withCtrl) {
    const bool pressCtrl = withCtrl && !KeyIsDown(VK_CONTROL);
    if (pressCtrl) HoldCtrl(control, true);
    KeyDown(control, virtualKey);
    KeyUp(control, virtualKey);
    if (pressCtrl) HoldCtrl(control, false);
}

// The test's texts are in the program's code page, as its own are.
void TypeText(HWND control, const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    for (const wchar_t character : wide) {
        // The key that types the character, with Shift where it needs it;
        // a character no key of the layout types comes as the character alone.
        const SHORT key = VkKeyScanW(character);
        const UINT virtualKey = LOBYTE(key);
        const BYTE shifts = HIBYTE(key);
        if (key != -1 && (shifts & ~1) == 0) {
            if (shifts & 1) SetKeyState(VK_SHIFT, true);
            KeyDown(control, virtualKey);
            KeyUp(control, virtualKey);
            if (shifts & 1) SetKeyState(VK_SHIFT, false);
        } else {
            PostMessageW(control, WM_CHAR, character, 1);
            ServeInput();
        }
    }
}
