// GetCurrentProcessId: the kernel's id of this process.
#include <unistd.h>

#include "platform/kernel.h"

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
