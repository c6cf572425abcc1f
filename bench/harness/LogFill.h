// A log filled as a long connection leaves it, for runs that measure the
// program with its log at its limit.
#pragma once

// Appends typical pieces (received lines, a sent line, a notice, a spacer
// line) through the program's own AppendLog until the log has had pieces
// appended in all, pumping the window thread as its message loop would.
void FillLog(int pieces);
