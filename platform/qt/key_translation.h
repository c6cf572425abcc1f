// How Qt's key events become the platform's key messages: the virtual key of
// a Qt key, and the character that TranslateMessage makes of a key-down.
#pragma once

#include <Qt>
#include <QList>
#include <QString>

#include "platform/window_system.h"

// The platform's virtual key for a Qt key (VK_CONTROL for either Ctrl,
// VK_RETURN for either Enter); 0 for a key without one.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// True for keys the platform flags as extended in a key message's lParam.
bool IsExtendedKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key of a virtual key, for key messages that did not come from Qt.
int QtKeyOf(int virtualKey);

// The characters a key-down produces, as code points: Return 13, Ctrl+Return
// 10, Backspace 8, Tab 9, Escape 27, Ctrl+A..Z 1..26, otherwise what the key
// types. Empty for keys that type nothing.
std::u32string CharactersOf(int virtualKey, bool control, bool alt, bool shift, const QString& typed);
