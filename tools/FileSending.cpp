// Sending a file over the connection, one chunk per tick.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/AppContext.h"
#include "app/DataBlock.h"
#include "app/LockedCopy.h"
#include "platform/files.h"

namespace {

constexpr std::int64_t kChunkSize = kBlockBytes;

// The send that a chunk belongs to, as it was when the chunk began.
struct SendSnapshot {
    char path[kPathLength];
    std::int32_t offset;
};

// True while the send of the snapshot is still the one queued: neither
// ended by Disconnect nor replaced by a new path. Call under toolLock.
bool StillQueued(AppContext& context, const SendSnapshot& snapshot, std::int32_t expectedOffset) {
    return context.fileSendActive.load() && context.fileSendOffset.load() == expectedOffset &&
           std::strcmp(context.fileSendPath, snapshot.path) == 0;
}

void EndSend(AppContext& context, const SendSnapshot& snapshot, std::int32_t expectedOffset) {
    std::lock_guard<std::mutex> lock(context.toolLock);
    if (StillQueued(context, snapshot, expectedOffset)) context.fileSendActive = 0;
}

void RefuseFile(AppContext& context, const SendSnapshot& snapshot) {
    MessageBoxA(nullptr, "Fehler beim Lesen der Datei", nullptr, MB_OK);
    EndSend(context, snapshot, snapshot.offset);
}

// What one chunk of the file holds.
enum class ChunkRead { Chunk, LastChunk, Unreadable, PastEnd };

// Measures the file and reads the chunk at offset into block. The size is
// measured before the read, so that the chunk holds only bytes the file has.
ChunkRead ReadChunk(std::FILE* file, std::int32_t offset, char* block, int* length) {
    // Measured in 64 bits: a long of 32 bits (Windows) would wrap a size of
    // 4 GiB and more into a small one, and only a piece would go out.
    const std::int64_t size = SizeOfOpenFile(file);
    // Sizes and offsets are 32-bit: larger files are refused, not cut.
    if (size < 0 || size > INT32_MAX) return ChunkRead::Unreadable;
    const std::int64_t remaining = size - offset;
    if (remaining < 0) return ChunkRead::PastEnd;
    const std::size_t wanted = static_cast<std::size_t>(std::min(remaining, kChunkSize));
    if (std::fseek(file, offset, SEEK_SET) != 0) return ChunkRead::Unreadable;
    const std::size_t got = std::fread(block, 1, wanted, file);
    if (got < wanted && std::ferror(file)) return ChunkRead::Unreadable;
    // Nothing to read still has to be readable: a directory opens, but
    // cannot be read.
    if (wanted == 0 && std::fgetc(file) == EOF && std::ferror(file)) return ChunkRead::Unreadable;
    *length = static_cast<int>(got);
    // A short read means the file shrank since it was measured: what was
    // read is its end.
    return remaining <= kChunkSize || got < wanted ? ChunkRead::LastChunk : ChunkRead::Chunk;
}

// Takes the chunk over for sending: moves the offset on, and clears the flag
// for the last chunk, before anything is sent, so that a path queued while
// the chunk goes out keeps its own offset. False when the send was ended or
// replaced meanwhile.
bool ClaimChunk(AppContext& context, const SendSnapshot& snapshot, bool last, std::int32_t* nextOffset) {
    std::lock_guard<std::mutex> lock(context.toolLock);
    if (!StillQueued(context, snapshot, snapshot.offset)) return false;
    *nextOffset = static_cast<std::int32_t>(std::min<std::int64_t>(snapshot.offset + kChunkSize, INT32_MAX));
    context.fileSendOffset = *nextOffset;
    if (last) context.fileSendActive = 0;
    return true;
}

}  // namespace

void AppContext::QueueFileSend(const char* path) {
    std::lock_guard<std::mutex> lock(toolLock);
    if (fileSendActive.load()) return;
    std::memset(fileSendPath, 0, sizeof fileSendPath);
    if (path != nullptr) std::strncpy(fileSendPath, path, sizeof fileSendPath - 1);
    fileSendOffset = 0;
    // Last, so that a tick that sees the flag finds path and offset in place.
    fileSendActive = 1;
}

void AppContext::SendFileChunk() {
    if (!active.load() || !fileSendActive.load()) return;
    SendSnapshot current;
    {
        std::lock_guard<std::mutex> lock(toolLock);
        if (!fileSendActive.load()) return;
        std::memcpy(current.path, fileSendPath, sizeof current.path);
        current.offset = fileSendOffset.load();
    }
    // The path the user chose: a link there is followed, but a FIFO or device
    // is refused without waiting on it, since that would stop every tick.
    std::FILE* file = OpenFileToRead(current.path, true);
    if (file == nullptr) {
        RefuseFile(*this, current);
        return;
    }
    DataBlock block;
    int length = 0;
    const ChunkRead read = ReadChunk(file, current.offset, block.bytes, &length);
    std::fclose(file);
    if (read == ChunkRead::Unreadable) {
        RefuseFile(*this, current);
        return;
    }
    if (read == ChunkRead::PastEnd) {
        // The file has become shorter than what was already sent: it is over.
        EndSend(*this, current, current.offset);
        return;
    }
    std::int32_t nextOffset = 0;
    if (!ClaimChunk(*this, current, read == ChunkRead::LastChunk, &nextOffset)) return;
    int sent;
    {
        // Typed text that waits goes first; no text goes out in the middle
        // of the chunk.
        std::unique_lock<std::mutex> turn = TakeSendTurn();
        sent = send(CopyUnderLock(connectionLock, dataSocket), block.bytes, length, 0);
    }
    if (sent == SOCKET_ERROR) {
        AppendLog("Fehler beim Senden", Notice);
        EndSend(*this, current, nextOffset);
        return;
    }
    AppendTransfer(block.bytes, Plain, sent);
}
