// What the built-in controls share.
#pragma once

#include <QString>
#include <string>

#include "platform/window_system.h"

class QWidget;

// A window text as shown: UTF-8, bytes that are not show as replacement characters.
inline QString DisplayText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// WM_SETFONT: the font (if it names one) for the control's widget.
void ApplyWindowFont(QWidget* widget, WPARAM font);
// Copies text for WM_GETTEXT: at most size - 1 bytes and a NUL.
LRESULT CopyTextOut(const std::string& text, WPARAM size, LPARAM buffer);
