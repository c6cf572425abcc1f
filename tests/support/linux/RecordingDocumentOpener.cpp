// The Linux opener: the layer hands documents to the xdg-open found on PATH.
#include "tests/support/RecordingDocumentOpener.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

RecordingDocumentOpener::RecordingDocumentOpener() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-xdg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    directory = pattern;
    const std::string recordPath = directory + "/record";
    const std::string script = directory + "/xdg-open";
    {
        std::ofstream file(script);
        // Gathered whole first, then appended in one piece.
        file << "#!/bin/sh\n"
             << "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << recordPath << ".part'\n"
             << "cat '" << recordPath << ".part' >> '" << recordPath << "'\n";
    }
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    hadSetting = path != nullptr;
    previousSetting = path ? path : "";
    setenv("PATH", (directory + ":" + previousSetting).c_str(), 1);
}

RecordingDocumentOpener::~RecordingDocumentOpener() {
    if (hadSetting) {
        setenv("PATH", previousSetting.c_str(), 1);
    } else {
        unsetenv("PATH");
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

std::string RecordingDocumentOpener::Record() const {
    std::ifstream file(directory + "/record", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
