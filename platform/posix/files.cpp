// Safe opening and creating of files over POSIX: open() with O_NOFOLLOW and
// O_NONBLOCK, checked with fstat before the descriptor becomes a stdio stream.
#include "platform/files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Read and write for everybody as far as the umask allows, as fopen creates
// files; or for the owner alone. Never an execute bit.
constexpr mode_t kDefaultMode = 0666;
constexpr mode_t kOwnerOnlyMode = 0600;

// Every open: no link followed at the name (unless asked), no wait on a FIFO
// or device, no controlling terminal taken, nothing handed to child processes.
constexpr int kSafeFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The descriptor as a stdio stream, when it is a regular file (the one that
// was looked at, if expected is given); otherwise it is closed. The
// non-blocking mode, which was only there for the open, is dropped.
std::FILE* StreamOfRegularFile(int fd, const char* mode, const struct stat* expected) {
    if (fd < 0) return nullptr;
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         (expected == nullptr || (info.st_dev == expected->st_dev && info.st_ino == expected->st_ino));
    const int flags = regular ? fcntl(fd, F_GETFL) : -1;
    if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        if (std::FILE* stream = fdopen(fd, mode)) return stream;
    }
    const int cause = regular ? errno : EINVAL;
    close(fd);
    errno = cause;
    return nullptr;
}

// Whether the file looked at by name has the device and inode of identity;
// the generation is seen only once it is open.
bool HasNumbersOf(const struct stat& info, const FileIdentity& identity) {
    return static_cast<std::uint64_t>(info.st_dev) == identity.volume &&
           static_cast<std::uint64_t>(info.st_ino) == identity.index;
}

}  // namespace

std::FILE* CreateNewFile(const char* name, bool ownerOnly) {
    if (name == nullptr || *name == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    // O_EXCL fails for anything at the name, a dangling link included.
    const int fd =
        open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kSafeFlags, ownerOnly ? kOwnerOnlyMode : kDefaultMode);
    return StreamOfRegularFile(fd, "wb", nullptr);
}

bool IdentityOfOpenFile(std::FILE* stream, FileIdentity* identity) {
    struct stat info;
    if (stream == nullptr || fstat(fileno(stream), &info) != 0) return false;
    // Filesystems without generations (tmpfs) refuse the request: 0. The
    // request is declared with a long, some filesystems fill an int.
    long generation = 0;
    if (ioctl(fileno(stream), FS_IOC_GETVERSION, &generation) != 0) generation = 0;
    *identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                             static_cast<std::uint32_t>(generation)};
    return true;
}

std::FILE* OpenFileToAppend(const char* name, FileIdentity* identity) {
    if (name == nullptr || *name == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    struct stat before;
    if (lstat(name, &before) != 0) {
        if (errno != ENOENT) return nullptr;
        // Nothing there yet: created anew, so that whatever appears
        // meanwhile is not opened.
        const int fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | kSafeFlags, kDefaultMode);
        std::FILE* stream = StreamOfRegularFile(fd, "ab", nullptr);
        if (stream != nullptr && !IdentityOfOpenFile(stream, identity)) {
            std::fclose(stream);
            return nullptr;
        }
        return stream;
    }
    // Anything but the file itself is not even opened: opening a device can
    // have effects of its own.
    if (!S_ISREG(before.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    if (!HasNumbersOf(before, *identity)) {
        errno = EEXIST;
        return nullptr;
    }
    const int fd = open(name, O_WRONLY | O_APPEND | O_NOFOLLOW | kSafeFlags);
    std::FILE* stream = StreamOfRegularFile(fd, "ab", &before);
    FileIdentity found;
    if (stream != nullptr && !(IdentityOfOpenFile(stream, &found) && found == *identity)) {
        std::fclose(stream);
        errno = EEXIST;
        return nullptr;
    }
    return stream;
}

std::FILE* OpenFileToRead(const char* name, bool followLinks) {
    if (name == nullptr || *name == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    struct stat before;
    if ((followLinks ? stat(name, &before) : lstat(name, &before)) != 0) return nullptr;
    if (!S_ISREG(before.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = open(name, O_RDONLY | (followLinks ? 0 : O_NOFOLLOW) | kSafeFlags);
    return StreamOfRegularFile(fd, "rb", &before);
}

std::int64_t SizeOfOpenFile(std::FILE* stream) {
    struct stat info;
    if (stream == nullptr || fstat(fileno(stream), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool RemoveFileOrLink(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    struct stat info;
    if (lstat(name, &info) != 0) return errno == ENOENT;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
    // unlink never follows a link and never removes a directory.
    return unlink(name) == 0 || errno == ENOENT;
}
