// Stream files: the raw bytes of each connection, "%i-%s.bin" in the current
// directory (their text copy: StreamCopy.cpp).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/AppContext.h"
#include "app/LockedCopy.h"
#include "log/StreamNotices.h"
#include "log/StreamPath.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kHostPartLength = 10;

// The host name comes from name resolution, outside input: a character that
// could change what the path names is replaced. Besides the separators that
// is what Windows reads in a file name: ':' names an alternate data stream of
// another file (the capture would hide there), the others fail the creation.
char SafePathChar(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return '_';
    if (std::strchr(":*?\"<>|", c) != nullptr) return '_';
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

// The number after taken, the counter's next; the last number stays.
std::int32_t NumberAfter(std::int32_t taken) { return taken == INT32_MAX ? taken : taken + 1; }

// Creates the stream file for the first free number from `number` on, never
// opening what already stands at a name, so no earlier capture (of this run,
// an earlier run or another instance) is emptied and no planted link is
// followed. Returns the number taken and the new file, open for writing;
// path gets its name. Null when a file cannot be created for another reason:
// path then names the number tried.
std::FILE* CreateStreamFile(const char* hostPart, std::int32_t number, char (&path)[kPathLength], std::int32_t* taken) {
    for (;;) {
        std::snprintf(path, sizeof path, "%i-%s.bin", static_cast<int>(number), hostPart);
        *taken = number;
        if (std::FILE* file = CreateNewFile(path, false)) return file;
        if (errno != EEXIST || number == INT32_MAX) return nullptr;
        ++number;
    }
}

// What became of one receive's bytes.
enum class StreamWrite { Written, NotOpened, Failed };

// Writes the bytes to the open file and closes it; every result is looked at,
// so that a full disk is not taken for a written capture.
StreamWrite WriteAndClose(std::FILE* file, const char* bytes, std::size_t count) {
    bool written = std::fwrite(bytes, 1, count, file) == count;
    if (std::fflush(file) != 0) written = false;
    if (std::fclose(file) != 0) written = false;
    return written ? StreamWrite::Written : StreamWrite::Failed;
}

// Opened and closed for each receive, so the file is complete on disk at all
// times; opened by name, so a deleted stream file is created again (and
// identity then names the new one). Whatever else stands at the name, a file
// put there by someone else included, is never written to.
StreamWrite AppendToStreamFile(const char* path, FileIdentity* identity, const char* bytes, std::size_t count) {
    std::FILE* file = OpenFileToAppend(path, identity);
    if (!file) return StreamWrite::NotOpened;
    return WriteAndClose(file, bytes, count);
}

// Makes path the current stream file and next the counter: the file the
// program created there (identity), or, with null, a name whose file could
// not be created, which counts as lost.
void SetStreamFile(AppContext& context, const char (&path)[kPathLength], const FileIdentity* identity,
                   std::int32_t next) {
    std::lock_guard<std::mutex> lock(context.streamLock);
    std::memcpy(context.streamPath, path, sizeof context.streamPath);
    context.streamLost = identity == nullptr;
    context.streamIdentity = identity ? std::optional<FileIdentity>(*identity) : std::nullopt;
    context.streamCounter = next;
}

// After bytes were lost: the bytes go into a stream file of their own, the
// first free number on with the same host part, so that no file has a gap in
// its middle; a stream file that could not be created when it was started
// is created under its own name, which the notices gave, while that is free.
// A file that cannot be written whole is removed again (it holds no
// capture), and the next receive tries anew; one that can becomes the
// current stream file and is named in the log.
void CaptureInNewFile(AppContext& context, const char* bytes, std::size_t count) {
    char path[kPathLength];
    std::optional<FileIdentity> current;
    CopyStreamPath(context, path, &current);
    const bool created = current.has_value();
    char hostPart[kHostPartLength + 1];
    HostPartOf(path, hostPart);
    // Only the worker moves the counter, which runs this.
    std::int32_t next = CopyUnderLock(context.streamLock, context.streamCounter);
    std::FILE* file = created ? nullptr : CreateNewFile(path, false);
    if (!file) {
        if (!created && errno != EEXIST) return;
        std::int32_t taken = next;
        file = CreateStreamFile(hostPart, next, path, &taken);
        if (!file) return;
        next = NumberAfter(taken);
    }
    FileIdentity identity{};
    const bool known = IdentityOfOpenFile(file, &identity);
    if (WriteAndClose(file, bytes, count) != StreamWrite::Written || !known) {
        RemoveFileOrLink(path);
        return;
    }
    SetStreamFile(context, path, &identity, next);
    LogStreamNotice(context, kNewStreamFileFormat, path);
}

// Creates the first free stream file for hostPart from the counter on,
// without a lock held while it does, then makes it the current one and points
// the counter past it. A file that cannot be created keeps its name and
// counts as lost: the first receive that can be captured creates it. Its
// number is taken all the same, so that the next start's notices never name
// the same file.
void TakeStreamFile(AppContext& context, const char* hostPart) {
    const std::int32_t first = CopyUnderLock(context.streamLock, context.streamCounter);
    char path[kPathLength];
    std::int32_t taken = first;
    std::FILE* file = CreateStreamFile(hostPart, first, path, &taken);
    FileIdentity identity{};
    const bool created = file != nullptr && IdentityOfOpenFile(file, &identity);
    if (file) std::fclose(file);
    SetStreamFile(context, path, created ? &identity : nullptr, NumberAfter(taken));
}

}  // namespace

void AppContext::StartStreamFile(const char* hostName) {
    char hostPart[kHostPartLength + 1];
    MakeHostPart(hostName, hostPart);
    TakeStreamFile(*this, hostPart);
}

// The next file of the same connection: its host part is the current one's.
void AppContext::RenewStreamFile() {
    char hostPart[kHostPartLength + 1];
    {
        std::lock_guard<std::mutex> lock(streamLock);
        HostPartOf(streamPath, hostPart);
    }
    TakeStreamFile(*this, hostPart);
}

void AppContext::AppendStream(const char* bytes, std::int32_t count) {
    if (!bytes || count <= 0) return;
    char path[kPathLength];
    std::optional<FileIdentity> known;
    const bool lost = !CopyStreamPath(*this, path, &known);
    if (!path[0]) return;
    const std::size_t size = static_cast<std::size_t>(count);
    // A file that is not lost is one the program created: it has its identity.
    if (!lost && known) {
        FileIdentity identity = *known;
        const StreamWrite result = AppendToStreamFile(path, &identity, bytes, size);
        if (result == StreamWrite::Written) {
            // A deleted stream file was created again: the new one is it now.
            if (!(identity == *known)) {
                std::lock_guard<std::mutex> lock(streamLock);
                streamIdentity = identity;
            }
            return;
        }
        {
            std::lock_guard<std::mutex> lock(streamLock);
            streamLost = true;
        }
        LogStreamNotice(*this, kWriteFailedFormat, path);
        // Part of these bytes may be in the file: they end its capture, and
        // what comes next goes into a new file.
        if (result == StreamWrite::Failed) return;
    }
    CaptureInNewFile(*this, bytes, size);
}
