// Steps on the window thread from inside its nested loops: see Desktop.h.
#pragma once

#include "tests/support/Deadlines.h"
#include "tests/support/Desktop.h"
