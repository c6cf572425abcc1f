#include "tests/support/TempCurrentDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempCurrentDir::TempCurrentDir() {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) previous = buffer;
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    directory = pattern;
    if (chdir(directory.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempCurrentDir::~TempCurrentDir() {
    if (!previous.empty() && chdir(previous.c_str()) != 0) {
        // Stay where we are; removing the directory still works by path.
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

std::string ReadWholeFile(const std::string& path, bool* exists) {
    std::ifstream file(path, std::ios::binary);
    if (exists) *exists = static_cast<bool>(file);
    if (!file) return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
