#include "tests/support/RecordingXdgOpen.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

RecordingXdgOpen::RecordingXdgOpen() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-xdg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    directory = pattern;
    recordPath = directory + "/record";
    const std::string script = directory + "/xdg-open";
    {
        std::ofstream file(script);
        // Written whole, then renamed, so a reader never sees half a call.
        file << "#!/bin/sh\n"
             << "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << recordPath << ".part'\n"
             << "cat '" << recordPath << ".part' >> '" << recordPath << "'\n";
    }
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    previousPath = path ? path : "";
    setenv("PATH", (directory + ":" + previousPath).c_str(), 1);
}

RecordingXdgOpen::~RecordingXdgOpen() {
    setenv("PATH", previousPath.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

std::string RecordingXdgOpen::Record() const {
    std::ifstream file(recordPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
