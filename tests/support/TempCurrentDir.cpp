#include "tests/support/TempCurrentDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// A directory of a new name, made by this call (never one that was there):
// only the user may enter it.
fs::path MakeFreshDirectory() {
    std::random_device entropy;
    std::mt19937_64 names(entropy() ^
                          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("kestrune-test-" + std::to_string(names()));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
            return candidate;
        }
    }
    throw std::runtime_error("no temporary directory could be made");
}

}  // namespace

TempCurrentDir::TempCurrentDir() {
    std::error_code error;
    previous = fs::current_path(error).string();
    directory = MakeFreshDirectory().string();
    fs::current_path(directory);
}

TempCurrentDir::~TempCurrentDir() {
    std::error_code ignored;
    // Should that fail, stay where we are; removing the directory still works
    // by path (on Windows not while it is the current one).
    if (!previous.empty()) fs::current_path(previous, ignored);
    fs::remove_all(directory, ignored);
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

bool FileExists(const std::string& path) { return fs::exists(path); }
