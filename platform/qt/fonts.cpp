// CreateFontA and DeleteObject. Heights are the platform's: negative is the
// character height, positive the cell height (character plus internal
// leading), 0 the default size.
#include "platform/qt/fonts.h"
#include "platform/qt/thread_handoff.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

struct FontTable {
    std::unordered_map<std::uintptr_t, QFont> fonts;
    std::uintptr_t nextHandle = 0x0A000010;  // never reused
};

FontTable& Fonts() {
    static FontTable* table = new FontTable;
    return *table;
}

constexpr DWORD kFixedPitch = 1;  // FIXED_PITCH

// The kind of face to fall back on when the named one is not installed. A
// named face has a kind of its own, which the system's font configuration
// knows (Arial: sans-serif); the family bits speak only for a font without
// a name, and a fixed pitch only when it is asked for.
QFont::StyleHint HintOf(DWORD pitchAndFamily, bool named) {
    if ((pitchAndFamily & 0x0F) == kFixedPitch) return QFont::Monospace;
    if (named) return QFont::AnyStyle;
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN: return QFont::Serif;
        case FF_SWISS: return QFont::SansSerif;
        case FF_MODERN: return QFont::Monospace;
        default: return QFont::AnyStyle;
    }
}

// The pixel size whose cell (ascent + descent) is `cellHeight` pixels.
int PixelSizeForCell(QFont font, int cellHeight) {
    font.setPixelSize(cellHeight);
    const qreal cell = QFontMetricsF(font).height();
    if (cell <= 0) return cellHeight;
    return std::max(1, static_cast<int>(std::lround(cellHeight * cellHeight / cell)));
}

}  // namespace

std::optional<QFont> FontOf(HFONT font) {
    if (!IsWindowThread()) return std::nullopt;
    FontTable& table = Fonts();
    auto it = table.fonts.find(reinterpret_cast<std::uintptr_t>(font));
    if (it == table.fonts.end()) return std::nullopt;
    return it->second;
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD, DWORD,
                  DWORD, DWORD, DWORD pitchAndFamily, LPCSTR faceName) {
    return OnWindowThread<HFONT>(nullptr, [=] {
        QFont font;
        const bool named = faceName && *faceName;
        if (named) font.setFamily(QString::fromUtf8(faceName));
        font.setStyleHint(HintOf(pitchAndFamily, named));
        font.setWeight(weight > 0 ? static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)) : QFont::Normal);
        font.setItalic(italic != 0);
        font.setUnderline(underline != 0);
        font.setStrikeOut(strikeOut != 0);
        if (height < 0) {
            font.setPixelSize(-height);
        } else if (height > 0) {
            font.setPixelSize(PixelSizeForCell(font, height));
        }
        FontTable& table = Fonts();
        const std::uintptr_t handle = table.nextHandle;
        table.nextHandle += 0x10;
        table.fonts.emplace(handle, font);
        return reinterpret_cast<HFONT>(handle);
    });
}

BOOL DeleteObject(HGDIOBJ object) {
    return OnWindowThread<BOOL>(
        FALSE, [=] { return Fonts().fonts.erase(reinterpret_cast<std::uintptr_t>(object)) ? TRUE : FALSE; });
}
