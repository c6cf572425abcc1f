// The optional numbers that a stress program takes on its command line.
#pragma once

// argv[index] read as a whole count, or fallback when it is not given. A
// count that is not positive prints "usage: <program> <usage>" and ends the
// program with exit code 2.
int PositiveCount(int argc, char** argv, int index, int fallback, const char* usage);

// The same for an amount that may have a fraction (megabytes, seconds).
double PositiveAmount(int argc, char** argv, int index, double fallback, const char* usage);
