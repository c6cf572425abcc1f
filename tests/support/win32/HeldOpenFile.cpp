#include "tests/support/HeldOpenFile.h"

#include <windows.h>

#include <utility>

HeldOpenFile::HeldOpenFile(std::string path, const std::string& content) : name(std::move(path)) {
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    if (!WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
        written != content.size()) {
        CloseHandle(file);
        return;
    }
    held = file;
}

HeldOpenFile::~HeldOpenFile() { Release(); }

void HeldOpenFile::Release() {
    if (held) CloseHandle(static_cast<HANDLE>(held));
    held = nullptr;
}
