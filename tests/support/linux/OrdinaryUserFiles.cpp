#include "tests/support/linux/OrdinaryUserFiles.h"

#include <sys/fsuid.h>

namespace {

constexpr int kNobody = 65534;

}  // namespace

// setfsuid acts on the calling thread only; for a process that is not root
// it changes nothing, and the permission bits hold anyway.
OrdinaryUserFiles::OrdinaryUserFiles() : previous(setfsuid(kNobody)) {}

OrdinaryUserFiles::~OrdinaryUserFiles() { setfsuid(static_cast<uid_t>(previous)); }
