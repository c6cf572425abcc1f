#include "platform/qt/controls_common.h"

#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/qt/fonts.h"

void ApplyWindowFont(QWidget* widget, WPARAM font) {
    if (!widget) return;
    if (const std::optional<QFont> qtFont = FontOf(reinterpret_cast<HFONT>(font))) widget->setFont(*qtFont);
}

LRESULT CopyTextOut(const std::string& text, WPARAM size, LPARAM buffer) {
    if (size == 0 || !buffer) return 0;
    const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
    auto* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}
