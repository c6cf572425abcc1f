#include "net/PortText.h"

#include <cstdio>
#include <cstring>

bool ParsePortText(const char* text, std::int32_t* port) {
    // Only as much as the field can hold is looked at, so the number always
    // fits and sscanf never meets an out-of-range value.
    char portText[kPortTextMax + 1] = {};
    std::strncpy(portText, text, kPortTextMax);
    int value = 0;
    if (std::sscanf(portText, "%i", &value) != 1) return false;
    *port = value;
    return true;
}
