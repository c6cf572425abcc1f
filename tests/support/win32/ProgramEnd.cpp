// On Windows WinMain is the program's entry: the start-up code ends the
// process through exit with its result, and the window system needs no
// ending of its own.
#include <cstdlib>

#include "tests/support/ProgramProcess.h"

void EndAsTheProgramEnds(int result) { std::exit(result); }
