// Stream files: the raw bytes of each connection, "%i-%s.bin" in the current
// directory, and the text copy "tempstream.txt" handed to the shell.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "app/AppContext.h"
#include "log/StreamPath.h"
#include "log/StreamTextCopy.h"

namespace {

constexpr std::size_t kHostPartLength = 10;
constexpr const char kCopyName[] = "tempstream.txt";
constexpr std::size_t kCopyBlock = 64 * 1024;

// The host name comes from name resolution, outside input: a character that
// could change what the path names is replaced.
char SafePathChar(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return '_';
    return c;
}

// The first ten characters of the host name, made safe for a file name.
void MakeHostPart(const char* hostName, char (&hostPart)[kHostPartLength + 1]) {
    std::size_t i = 0;
    for (; hostName && hostName[i] && i < kHostPartLength; ++i) hostPart[i] = SafePathChar(hostName[i]);
    hostPart[i] = '\0';
}

// The host part of a stream file name: between the first hyphen and ".bin".
void HostPartOf(const char* path, char (&hostPart)[kHostPartLength + 1]) {
    hostPart[0] = '\0';
    const char* hyphen = std::strchr(path, '-');
    if (!hyphen) return;
    const char* begin = hyphen + 1;
    std::size_t length = std::strlen(begin);
    constexpr std::size_t kSuffix = sizeof(".bin") - 1;
    if (length >= kSuffix && std::strcmp(begin + length - kSuffix, ".bin") == 0) length -= kSuffix;
    if (length > kHostPartLength) length = kHostPartLength;
    std::memcpy(hostPart, begin, length);
    hostPart[length] = '\0';
}

// Creates the stream file for the first free number from `number` on, never
// opening an existing file, so no earlier capture (of this run, an earlier
// run or another instance) is emptied. Returns the number taken; path gets
// its name. A file that cannot be created for another reason keeps the name,
// so the next append may still create it.
std::int32_t CreateStreamFile(const char* hostPart, std::int32_t number, char (&path)[260]) {
    for (;;) {
        std::snprintf(path, sizeof path, "%i-%s.bin", static_cast<int>(number), hostPart);
        if (std::FILE* file = std::fopen(path, "wbx")) {
            std::fclose(file);
            return number;
        }
        if (errno != EEXIST || number == INT32_MAX) return number;
        ++number;
    }
}

void ShowCopyError(HWND owner) {
    MessageBoxA(owner, "Beim Öffnen der temporären Streamdatei ist ein Fehler aufgetreten", "Fehler", MB_OK);
}

// Writes the text copy of stream (at most size bytes of it) to copy, block
// by block. False when reading or writing fails.
bool WriteTextCopy(std::FILE* stream, long size, std::FILE* copy) {
    std::unique_ptr<char[]> in(new (std::nothrow) char[kCopyBlock]);
    std::unique_ptr<char[]> out(new (std::nothrow) char[StreamTextCopy::MaxOutput(kCopyBlock)]);
    if (!in || !out) return false;
    StreamTextCopy converter;
    long left = size;
    while (left > 0 && !converter.Finished()) {
        const std::size_t want = left < static_cast<long>(kCopyBlock) ? static_cast<std::size_t>(left) : kCopyBlock;
        const std::size_t got = std::fread(in.get(), 1, want, stream);
        if (got == 0) return !std::ferror(stream);
        left -= static_cast<long>(got);
        const std::size_t produced = converter.Convert(in.get(), got, out.get());
        if (std::fwrite(out.get(), 1, produced, copy) != produced) return false;
    }
    return true;
}

// Creates the first free stream file from number first on, without a lock
// held, then makes it the current one and points the counter past it.
void TakeStreamFile(AppContext& context, const char* hostPart, std::int32_t first) {
    char path[260];
    const std::int32_t taken = CreateStreamFile(hostPart, first, path);
    std::lock_guard<std::mutex> lock(context.streamLock);
    std::memcpy(context.streamPath, path, sizeof context.streamPath);
    context.streamCounter = taken == INT32_MAX ? taken : taken + 1;
}

}  // namespace

void AppContext::StartStreamFile(const char* hostName) {
    char hostPart[kHostPartLength + 1];
    MakeHostPart(hostName, hostPart);
    std::int32_t first;
    {
        std::lock_guard<std::mutex> lock(streamLock);
        first = streamCounter;
    }
    TakeStreamFile(*this, hostPart, first);
}

void AppContext::RenewStreamFile() {
    char hostPart[kHostPartLength + 1];
    std::int32_t first;
    {
        std::lock_guard<std::mutex> lock(streamLock);
        HostPartOf(streamPath, hostPart);
        first = streamCounter;
    }
    TakeStreamFile(*this, hostPart, first);
}

void AppContext::AppendStream(const char* bytes, std::int32_t count) {
    if (!bytes || count <= 0) return;
    char path[260];
    CopyStreamPath(*this, path);
    if (!path[0]) return;
    // Opened and closed for each receive, so the file is complete on disk at
    // all times; a file that cannot be opened loses these bytes, unreported.
    std::FILE* file = std::fopen(path, "ab");
    if (!file) return;
    std::fwrite(bytes, 1, static_cast<std::size_t>(count), file);
    std::fclose(file);
}

void AppContext::OpenStreamCopy() {
    char path[260];
    CopyStreamPath(*this, path);
    std::FILE* stream = path[0] ? std::fopen(path, "rb") : nullptr;
    if (!stream) {
        ShowCopyError(mainWindow);
        return;
    }
    // The copy holds what the file held when it was opened, even while the
    // worker goes on appending to it.
    long size = -1;
    if (std::fseek(stream, 0, SEEK_END) == 0) size = std::ftell(stream);
    if (size < 0 || std::fseek(stream, 0, SEEK_SET) != 0) {
        std::fclose(stream);
        ShowCopyError(mainWindow);
        return;
    }
    std::FILE* copy = std::fopen(kCopyName, "wb");
    if (!copy) {
        std::fclose(stream);
        ShowCopyError(mainWindow);
        return;
    }
    bool written = WriteTextCopy(stream, size, copy);
    std::fclose(stream);
    if (std::fclose(copy) != 0) written = false;
    // A copy that could not be written whole is not shown as if it were.
    if (!written) {
        ShowCopyError(mainWindow);
        return;
    }
    ShellExecuteA(mainWindow, "open", kCopyName, nullptr, nullptr, SW_SHOWNORMAL);
}
