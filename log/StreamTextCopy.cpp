#include "log/StreamTextCopy.h"

#include <cstring>

namespace {
constexpr char kEndMark = 0x1A;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
}  // namespace

// Only two bytes change the copy: the end mark cuts it, and an LF not after a
// CR gets one. Both are found with memchr (which compares many bytes per
// step), and the runs between them are copied whole, so the usual text of
// long lines costs a few calls per line instead of a test per byte.
std::size_t StreamTextCopy::Convert(const char* in, std::size_t size, char* out) {
    if (finished || size == 0) return 0;
    if (const void* mark = std::memchr(in, kEndMark, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(mark) - in);
        finished = true;
        if (size == 0) return 0;
    }
    const char* const end = in + size;
    const char* run = in;  // the start of the bytes not yet copied
    std::size_t written = 0;
    for (const char* lf = in; (lf = static_cast<const char*>(std::memchr(lf, kLf, static_cast<std::size_t>(end - lf))));
         ++lf) {
        const bool afterCr = lf == in ? previousWasCr : lf[-1] == kCr;
        if (afterCr) continue;
        const std::size_t length = static_cast<std::size_t>(lf - run);
        std::memcpy(out + written, run, length);
        written += length;
        out[written++] = kCr;
        run = lf;  // the LF itself starts the next run
    }
    const std::size_t rest = static_cast<std::size_t>(end - run);
    std::memcpy(out + written, run, rest);
    written += rest;
    previousWasCr = end[-1] == kCr;
    return written;
}
