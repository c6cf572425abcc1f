// The program's module: its instance handle and GetModuleFileNameA, the path
// of the running executable.
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/posix/kernel_internal.h"

namespace {

// The executable's full path as the kernel names it; empty on failure.
std::vector<char> ExecutablePath() {
    std::vector<char> path(256);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        // readlink truncates silently: grow until the whole path fits.
        if (path.size() >= (1u << 20)) return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x00400000)); }

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    // The program is one module: the null handle and its instance both name it.
    if (module != nullptr && module != ModuleInstance()) return 0;
    if (fileName == nullptr || size == 0) return 0;
    std::vector<char> path = ExecutablePath();
    if (path.empty()) return 0;
    if (path.size() < size) {
        std::memcpy(fileName, path.data(), path.size());
        fileName[path.size()] = '\0';
        return static_cast<DWORD>(path.size());
    }
    // Too small: as the platform does, the name is cut to size - 1 characters
    // plus the terminator and the full size is returned.
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    return size;
}
