// The message box answerer of Desktop.h, for the tests that still answer
// with Qt's buttons (QMessageBox::Ok, ...): it takes those beside IDOK, ...
#pragma once

#include <QMessageBox>

#include "tests/support/Desktop.h"
