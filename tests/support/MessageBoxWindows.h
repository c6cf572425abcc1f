// Inside the desktop support only: the message boxes as each system shows
// them (linux/, win32/), for the finding and answering of Desktop.h, which
// MessageBoxAnswering.cpp does the same way on both. Window thread only.
#pragma once

#include <functional>
#include <vector>

#include "tests/support/Desktop.h"

// A shown box, by an identity that holds while it is shown.
using ShownBox = const void*;

// The message boxes shown now, the first one first.
std::vector<ShownBox> ShownMessageBoxes();
SeenMessageBox SeenOfBox(ShownBox box);
// Presses the box's button for the answer (IDOK, IDYES, ...); its first
// button when it has none for it.
void AnswerBox(ShownBox box, int answer);
// Ends a box that stayed open after its answer, so the test cannot hang in it.
void CloseBoxThatStayed(ShownBox box);

// Runs step every 10 ms on the window thread, inside modal loops too, until
// the stop it returns is called; the stop is empty when no timer could be set.
std::function<void()> RepeatOnWindowThread(std::function<void()> step);
