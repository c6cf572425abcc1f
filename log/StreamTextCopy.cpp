#include "log/StreamTextCopy.h"

namespace {
constexpr char kEndMark = 0x1A;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
}  // namespace

std::size_t StreamTextCopy::Convert(const char* in, std::size_t size, char* out) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < size && !finished; ++i) {
        const char byte = in[i];
        if (byte == kEndMark) {
            finished = true;
            break;
        }
        if (byte == kLf && !previousWasCr) out[written++] = kCr;
        out[written++] = byte;
        previousWasCr = byte == kCr;
    }
    return written;
}
