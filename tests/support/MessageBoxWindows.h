// Inside the desktop support only: the message boxes as each system shows
// them (linux/, win32/), for the finding and answering of Desktop.h, which
// MessageBoxAnswering.cpp does the same way on both. Window thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/Desktop.h"

// A shown box: the system's object, and a number that names this box alone
// (a new box may take the place, and the address, of one just gone).
struct ShownBox {
    const void* box;
    std::uint64_t id;
};

// The message boxes shown now, the first one first.
std::vector<ShownBox> ShownMessageBoxes();
SeenMessageBox SeenOfBox(const ShownBox& box);
// Presses the box's button for the answer (IDOK, IDYES, ...); its first
// button when it has none for it.
void AnswerBox(const ShownBox& box, int answer);
// Ends a box that stayed open after its answer, so the test cannot hang in it.
void CloseBoxThatStayed(const ShownBox& box);

// Runs step every 10 ms on the window thread, inside modal loops too, until
// the stop it returns is called; the stop is empty when no timer could be set.
std::function<void()> RepeatOnWindowThread(std::function<void()> step);
