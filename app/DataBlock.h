// The block that one receive or one file chunk moves: at most kBlockBytes,
// with zero bytes behind them, so that what it holds always ends as a text
// for the log.
#pragma once

inline constexpr int kBlockBytes = 10000;

struct DataBlock {
    char bytes[kBlockBytes + 5] = {};
};
