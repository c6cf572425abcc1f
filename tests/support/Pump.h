// The loop's part of the desktop support, for the tests that include it by
// this name.
#pragma once

#include "tests/support/Desktop.h"
