// Data that went over the connection, as the log and the byte labels show it.
#pragma once

#include <cstdint>

#include "log/LogKind.h"

struct TransferPiece {
    // NUL-terminated: the log shows the data up to its first zero byte.
    const char* text;
    // Received shows in the received bytes' label, any other kind in the
    // sent bytes' one.
    LogKind kind;
    // The counter's total with this piece counted.
    std::int32_t total;
};
