// The whole text of a window or control: see Desktop.h.
#pragma once

#include "tests/support/Desktop.h"
