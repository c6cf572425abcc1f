#include "bench/harness/Arguments.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void ExitWithUsage(char** argv, const char* usage) {
    std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
    std::exit(2);
}

}  // namespace

int PositiveCount(int argc, char** argv, int index, int fallback, const char* usage) {
    const int count = argc > index ? std::atoi(argv[index]) : fallback;
    if (count <= 0) ExitWithUsage(argv, usage);
    return count;
}

double PositiveAmount(int argc, char** argv, int index, double fallback, const char* usage) {
    const double amount = argc > index ? std::atof(argv[index]) : fallback;
    if (amount <= 0) ExitWithUsage(argv, usage);
    return amount;
}
