// The message boxes that the program opens, as the test sees them: real
// QMessageBox widgets among the application's top-level widgets.
#pragma once

#include <QMessageBox>

// An open (visible) message box, or null.
QMessageBox* FindOpenMessageBox();
// Serves the window system until a message box is open; null when none
// opened within timeoutMs.
QMessageBox* WaitForMessageBox(int timeoutMs = 5000);
// Clicks the box's first button (the only one of an MB_OK box).
void ClickFirstButton(QMessageBox* box);
