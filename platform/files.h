// Opening and creating the program's files safely. A name in the current
// directory is outside input: anyone who can write there may have put a link,
// a FIFO, a device or a directory at it. These operations never follow a link
// they are not told to follow, never open anything but a regular file, never
// wait on a FIFO or device, and never create an executable file. Each system
// has its own implementation (POSIX: platform/posix/files.cpp).
//
// Every stream returned is a binary stdio stream (no conversion of any byte),
// not inherited by programs the process starts, and closed with fclose.
#pragma once

#include <cstdint>
#include <cstdio>

// Creates the file `name` anew, empty, and opens it for writing. Fails, with
// null, when anything at all stands at `name` (a file, a link, dangling or
// not, a FIFO, a directory), which is then neither opened nor changed; errno
// is EEXIST in that case, and tells the cause of any other failure.
// ownerOnly: readable and writable by its owner alone; otherwise with the
// permissions a new file of the user gets (read and write, as far as the
// user's defaults allow). Never executable.
std::FILE* CreateNewFile(const char* name, bool ownerOnly);

// Which file an open stream is, told apart from every other file on the
// machine: the device and inode (POSIX), the volume's serial number and the
// file index (Windows). A name can come to stand for another file at any
// time; the identity stays with the file.
struct FileIdentity {
    std::uint64_t volume;
    std::uint64_t index;
    // Tells the file from a later one that gets its index once it is
    // deleted: the inode's generation where the filesystem keeps one (Linux;
    // ext4 hands a freed inode out again at once), else 0. An NTFS file index
    // holds its own sequence number.
    std::uint64_t generation;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file open as `stream`; false when it cannot be taken.
bool IdentityOfOpenFile(std::FILE* stream, FileIdentity* identity);

// Opens the file `name` for appending, every write at its end, when it is
// the regular file that *identity names. When nothing stands at `name`,
// creates it anew as CreateNewFile(name, false) does and sets *identity to
// the new file's. Fails, with null, when anything else stands at `name`:
// another file (errno EEXIST), a link (never followed, dangling or not), a
// FIFO, a directory or a device (not waited on); and when it cannot be
// opened or created.
std::FILE* OpenFileToAppend(const char* name, FileIdentity* identity);

// Opens the regular file `name` for reading. Fails, with null, for anything
// that is not a regular file (a FIFO, a directory, a device: not waited on)
// and for a file that cannot be opened. followLinks: a link at `name` is
// followed to its target (a path the user chose himself), or refused (a name
// in the current directory).
std::FILE* OpenFileToRead(const char* name, bool followLinks);

// The size in bytes of the file open as `stream`, in 64 bits on every system
// (a C library's long may be 32 bits); -1 when it cannot be measured.
std::int64_t SizeOfOpenFile(std::FILE* stream);

// Removes what stands at `name` when it is a regular file or a link (the link
// itself, never its target). True when nothing stands at `name` afterwards,
// also when nothing stood there; false when something else stands there (a
// FIFO, a directory, a device), which is left as it is, or when the removal
// fails.
bool RemoveFileOrLink(const char* name);
