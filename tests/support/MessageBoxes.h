// The message boxes that the program opens, as real QMessageBox widgets, for
// the tests that still work with the widget itself; Desktop.h has the same
// for both systems.
#pragma once

#include <QMessageBox>

#include "tests/support/Desktop.h"

// Desktop.h's WaitForMessageBox takes the same default arguments: the name
// stands for this one in the files that include this header.
#define WaitForMessageBox WaitForQtMessageBox

// An open (visible) message box, or null.
QMessageBox* FindOpenMessageBox();
// Serves the window system until a message box is open; null when none
// opened within timeoutMs.
QMessageBox* WaitForQtMessageBox(int timeoutMs = 5000);
// Clicks the box's first button (the only one of an MB_OK box).
void ClickFirstButton(QMessageBox* box);
