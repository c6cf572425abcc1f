// A write past the process's file size limit (ulimit -f, systemd's
// LimitFSIZE) fails with EFBIG, as a write to a full disk fails on Windows,
// which has no signal for it: the program reports the failed write and goes
// on instead of vanishing by SIGXFSZ.
#include <signal.h>

#include "platform/posix/kernel_internal.h"

void IgnoreFileSizeSignal() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}
