#include "tests/support/DesktopSteps.h"

namespace {

int depth = 0;  // window thread only

}  // namespace

bool InsideWindowThreadStep() { return depth > 0; }

WindowThreadStepScope::WindowThreadStepScope() { ++depth; }

WindowThreadStepScope::~WindowThreadStepScope() { --depth; }
