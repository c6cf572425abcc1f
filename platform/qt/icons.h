// Icon handles: made from icon groups, and the QIcon behind one (icons.cpp).
#pragma once

#include <QIcon>

#include "platform/qt/resource_templates.h"
#include "platform/window_system.h"

// The QIcon behind an icon handle (empty for null or a stale handle).
QIcon IconOf(HICON icon);

// An icon handle for the images of an icon group; lives until the process ends.
HICON IconFromTemplate(const IconGroupTemplate& group);
