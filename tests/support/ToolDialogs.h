// Finding and working the program's dialogs: see Desktop.h.
#pragma once

#include "tests/support/Desktop.h"
