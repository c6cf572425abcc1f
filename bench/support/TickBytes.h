// The bytes one worker tick receives in the log benchmarks: 10000 of them,
// as lines of 40 to 100 characters with CR LF, or as printable text without
// any line break; the same sequence for the same seed on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kTickBytes = 10000;

inline std::string NextTick(bool lines, std::uint64_t& state) {
    std::string bytes;
    bytes.reserve(kTickBytes + 128);
    while (bytes.size() < kTickBytes) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::size_t length = 40 + (state >> 33) % 61;
        for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>('a' + (state >> (i % 40)) % 26));
        if (lines) bytes += "\r\n";
    }
    bytes.resize(kTickBytes);
    return bytes;
}
