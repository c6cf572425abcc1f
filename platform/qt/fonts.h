// Font objects of the layer (HFONT), as Qt fonts. Window thread only.
#pragma once

#include <QFont>
#include <optional>

#include "platform/window_system.h"

std::optional<QFont> FontOf(HFONT font);
