// Kind of a piece of log text: decides its prefix, line end and colour.
#pragma once

#include <cstdint>

enum LogKind : std::int32_t {
    Sent = 0,
    Received = 1,
    Notice = 2,
    Plain = 3,
};
