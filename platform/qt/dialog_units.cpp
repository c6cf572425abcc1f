// The dialog font and the conversion of dialog units to pixels.
#include <QFontMetrics>
#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/dialog_units.h"

namespace {

// The platform converts points to pixels at 96 pixels per inch.
constexpr int kPixelsPerInch = 96;

// What tells one dialog font from another: the key of the font made for it.
struct FontKey {
    std::string typeface;
    int pixelHeight;
    int weight;
    bool italic;
    BYTE charSet;

    bool operator==(const FontKey&) const = default;
};

// A dialog template without DS_SETFONT gets the platform's dialog font.
FontKey FontKeyOf(const DialogTemplate& dialog) {
    bool own = (dialog.style & DS_SETFONT) && dialog.typeface != nullptr && *dialog.typeface != '\0';
    int points = own && dialog.pointSize > 0 ? dialog.pointSize : 8;
    return {own ? dialog.typeface : "MS Shell Dlg", (points * kPixelsPerInch + 36) / 72,
            own ? dialog.weight : FW_NORMAL, own && dialog.italic != 0, own ? dialog.charSet : BYTE(DEFAULT_CHARSET)};
}

// "MS Shell Dlg" is the platform's name for its sans-serif dialog face; its
// closest match here is the Arial-metric Liberation Sans, not whatever sans
// face fontconfig would pick.
void SubstituteDialogFace() {
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)done;
}

int MulDiv(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

QFont DialogFont(const DialogTemplate& dialog) {
    SubstituteDialogFace();
    FontKey key = FontKeyOf(dialog);
    QFont font(QString::fromUtf8(key.typeface.c_str()));
    font.setPixelSize(key.pixelHeight);
    font.setWeight(key.weight > 0 ? QFont::Weight(key.weight) : QFont::Normal);
    font.setItalic(key.italic);
    return font;
}

HFONT DialogFontHandle(const DialogTemplate& dialog) {
    SubstituteDialogFace();
    struct Made {
        FontKey key;
        HFONT font;
    };
    // One font object per distinct dialog font; dialogs and their controls
    // share it for the life of the process, so none is deleted under a control.
    static auto* made = new std::vector<Made>;
    FontKey key = FontKeyOf(dialog);
    for (const Made& entry : *made) {
        if (entry.key == key) return entry.font;
    }
    // A negative height asks for that character height, as the template's
    // point size means.
    HFONT font = CreateFontA(-key.pixelHeight, 0, 0, 0, key.weight, key.italic ? TRUE : FALSE, FALSE, FALSE,
                             key.charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, key.typeface.c_str());
    if (font != nullptr) made->push_back({key, font});
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    // The platform's measure: the width of the 52 letters, averaged and
    // rounded, and the full character height.
    QFontMetrics metrics(font);
    int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

int DialogUnitsToPixelsX(int units, DialogBaseUnits base) { return MulDiv(units, base.width, 4); }

int DialogUnitsToPixelsY(int units, DialogBaseUnits base) { return MulDiv(units, base.height, 8); }
