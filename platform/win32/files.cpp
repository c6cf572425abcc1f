// Safe opening and creating of files over the Windows API: CreateFileA with
// FILE_FLAG_OPEN_REPARSE_POINT (a symbolic link or junction is opened as
// itself, not followed), checked to be an ordinary disk file before the
// handle becomes a stdio stream. Handles are not inheritable (no security
// attributes), and every open shares reading, writing and deleting, as the
// C library's fopen does.
#include "platform/files.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What the check of a handle needs: GetFileInformationByHandle reads the
// file's attributes, which a handle opened only for writing may not.
constexpr DWORD kQueryAccess = FILE_READ_ATTRIBUTES;

bool Present(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        default: return EACCES;
    }
}

// The handle as a stdio stream when it is an ordinary file on disk: not a
// directory, not a link, not a device or pipe (a reserved name such as CON
// opens one). Otherwise it is closed and null returned.
std::FILE* StreamOfDiskFile(HANDLE handle, int flags, const char* mode) {
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool ordinary = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
                          (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (!ordinary) {
        CloseHandle(handle);
        errno = EINVAL;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, mode);
    if (!stream) _close(fd);
    return stream;
}

}  // namespace

// ownerOnly takes no effect of its own here: a new file gets the access of
// its directory, and Windows runs files by their name, never by a mode.
std::FILE* CreateNewFile(const char* name, bool /*ownerOnly*/) {
    if (name == nullptr || *name == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    HANDLE handle = CreateFileA(name, GENERIC_WRITE | kQueryAccess, kShareAll, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // The error is taken before the presence check, which sets its own.
        // A directory at the name fails with another code; it counts as taken.
        const DWORD error = GetLastError();
        errno = Present(name) ? EEXIST : ErrnoOf(error);
        return nullptr;
    }
    return StreamOfDiskFile(handle, _O_WRONLY, "wb");
}

bool IdentityOfOpenFile(std::FILE* stream, FileIdentity* identity) {
    if (stream == nullptr) return false;
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == -1 || !GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle), &info)) return false;
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity->generation = 0;
    return true;
}

std::FILE* OpenFileToAppend(const char* name, FileIdentity* identity) {
    if (name == nullptr || *name == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    // Opening an existing file for appending changes nothing in it; it is
    // written only once it is known to be the one asked for.
    HANDLE handle = CreateFileA(name, FILE_APPEND_DATA | SYNCHRONIZE | kQueryAccess, kShareAll, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const bool created = handle != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
    std::FILE* stream = StreamOfDiskFile(handle, _O_WRONLY | _O_APPEND, "ab");
    if (stream == nullptr) return nullptr;
    FileIdentity found;
    if (!IdentityOfOpenFile(stream, &found) || (!created && !(found == *identity))) {
        std::fclose(stream);
        errno = EEXIST;
        return nullptr;
    }
    *identity = found;
    return stream;
}

std::FILE* OpenFileToRead(const char* name, bool followLinks) {
    if (name == nullptr || *name == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE handle = CreateFileA(name, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    return StreamOfDiskFile(handle, _O_RDONLY, "rb");
}

std::int64_t SizeOfOpenFile(std::FILE* stream) {
    if (stream == nullptr) return -1;
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    LARGE_INTEGER size;
    if (handle == -1 || !GetFileSizeEx(reinterpret_cast<HANDLE>(handle), &size)) return -1;
    return size.QuadPart;
}

bool RemoveFileOrLink(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link to a directory is removed as a directory: the link goes, its
        // target stays.
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryA(name) != 0 : DeleteFileA(name) != 0;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    // A file kept open without FILE_SHARE_DELETE (a viewer) is not removed.
    return DeleteFileA(name) != 0;
}
