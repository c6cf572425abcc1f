// The text copy of a stream file, converted block by block: the bytes up to
// (not including) the first 0x1A, with a CR put before every LF that does not
// already follow a CR. CR LF stays, a lone CR stays, NUL stays. Depends on
// nothing but the standard library.
#pragma once

#include <cstddef>

class StreamTextCopy {
public:
    // Output never exceeds twice the input of one call.
    static constexpr std::size_t MaxOutput(std::size_t inputSize) { return 2 * inputSize; }

    // Converts the next size bytes of the stream into out (room for
    // MaxOutput(size) bytes) and returns the number of bytes written. Input
    // after the end mark is ignored.
    std::size_t Convert(const char* in, std::size_t size, char* out);

    // True once the end mark 0x1A has been seen: nothing more belongs to the copy.
    bool Finished() const { return finished; }

private:
    bool previousWasCr = false;
    bool finished = false;
};
