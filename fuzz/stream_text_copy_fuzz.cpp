// The stream file's text copy, converted block by block as the program does,
// against the conversion read literally: the file read in text mode (CR LF
// delivered as LF, a lone CR unchanged, nothing from the first 0x1A on),
// then written in text mode (each LF written as CR LF). The block sizes come
// from the input, so every split point, a CR at a block's end among them,
// is tried.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log/StreamTextCopy.h"

// The checking code itself stays out of the coverage feedback, and works on
// plain arrays: the fuzzer is to explore the converter, not the reference
// or the string library.
#define NOT_EXPLORED __attribute__((no_sanitize("coverage")))

namespace {

constexpr std::size_t kLargestBlock = 256;
constexpr std::size_t kLargestFile = 1 << 16;

char delivered[kLargestFile];
char expected[StreamTextCopy::MaxOutput(kLargestFile)];
char copy[StreamTextCopy::MaxOutput(kLargestFile)];
// The converter's blocks: each turn, exactly as large as its input and its
// output bound, the bytes behind them poisoned, so a read or write past
// either shows.
char in[kLargestBlock];
char out[StreamTextCopy::MaxOutput(kLargestBlock)];

NOT_EXPLORED std::size_t ReadAsText(const char* file, std::size_t size, char* result) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = file[i];
        if (c == 0x1A) break;
        if (c == '\r' && i + 1 < size && file[i + 1] == '\n') continue;  // the LF follows
        result[n++] = c;
    }
    return n;
}

NOT_EXPLORED std::size_t WriteAsText(const char* text, std::size_t size, char* result) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\n') result[n++] = '\r';
        result[n++] = text[i];
    }
    return n;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "stream_text_copy: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" NOT_EXPLORED int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (size - 1 > kLargestFile) return -1;
    // First byte: the largest block (1 to 256 bytes); the rest: the file.
    const std::size_t maxBlock = static_cast<std::size_t>(data[0]) % kLargestBlock + 1;
    const char* file = reinterpret_cast<const char*>(data + 1);
    const std::size_t fileSize = size - 1;

    StreamTextCopy converter;
    std::size_t copied = 0;
    std::size_t offset = 0;
    std::size_t turn = 0;
    while (offset < fileSize && !converter.Finished()) {
        // Block sizes vary from 1 to maxBlock, driven by the bytes themselves.
        const std::size_t want = 1 + (static_cast<unsigned char>(file[(offset + turn++) % fileSize]) % maxBlock);
        const std::size_t length = want < fileSize - offset ? want : fileSize - offset;
        const std::size_t bound = StreamTextCopy::MaxOutput(length);
        std::memcpy(in, file + offset, length);
        ASAN_POISON_MEMORY_REGION(in + length, sizeof in - length);
        ASAN_POISON_MEMORY_REGION(out + bound, sizeof out - bound);
        const std::size_t produced = converter.Convert(in, length, out);
        ASAN_UNPOISON_MEMORY_REGION(in, sizeof in);
        ASAN_UNPOISON_MEMORY_REGION(out, sizeof out);
        if (produced > bound) Fail("output beyond its bound");
        std::memcpy(copy + copied, out, produced);
        copied += produced;
        offset += length;
    }
    const std::size_t deliveredSize = ReadAsText(file, fileSize, delivered);
    const std::size_t expectedSize = WriteAsText(delivered, deliveredSize, expected);
    if (copied != expectedSize || std::memcmp(copy, expected, copied) != 0) {
        Fail("copy differs from the text-mode conversion");
    }
    const void* endMark = std::memchr(file, 0x1A, offset);
    if (converter.Finished() != (endMark != nullptr)) Fail("end mark state wrong");
    return 0;
}
