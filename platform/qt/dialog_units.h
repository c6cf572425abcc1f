// Dialog units: a dialog template measures everything in quarters of the
// dialog font's average character width and eighths of its height.
#pragma once

#include <QFont>

#include "platform/qt/resource_templates.h"
#include "platform/window_system.h"

struct DialogBaseUnits {
    int width;   // average character width in pixels
    int height;  // character height in pixels
};

// The font a dialog template asks for, as Qt resolves it.
QFont DialogFont(const DialogTemplate& dialog);
// The same font as a font handle for WM_SETFONT; shared, never deleted.
HFONT DialogFontHandle(const DialogTemplate& dialog);
// Base units measured from the font as the platform measures them.
DialogBaseUnits BaseUnitsOf(const QFont& font);

int DialogUnitsToPixelsX(int units, DialogBaseUnits base);
int DialogUnitsToPixelsY(int units, DialogBaseUnits base);
