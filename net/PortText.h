// The port field's text read as a number.
#pragma once

#include <cstdint>

// The port field takes at most this many characters.
inline constexpr int kPortTextMax = 5;

// Reads the first kPortTextMax characters of text with the C library's "%i"
// conversion: leading blanks skipped, an optional sign, 0x or 0X for
// hexadecimal, a leading 0 for octal, stopping at the first character that
// does not belong to the number ("80ab" gives 80, "010" gives 8). Returns
// false, leaving *port alone, when the text does not begin with a number.
bool ParsePortText(const char* text, std::int32_t* port);

// The port that a socket address gets from the number read: its low 16 bits.
inline std::uint16_t SocketPortOf(std::int32_t port) { return static_cast<std::uint16_t>(port); }
