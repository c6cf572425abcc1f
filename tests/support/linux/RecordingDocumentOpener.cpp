// The Linux opener: a desktop of the test's own (its data and configuration
// folders), whose program for text files is a recording script through a
// desktop entry and mimeapps.list, found with the system's real xdg-mime and
// started by its real gio. The general opener on PATH is a script that
// records nothing, so that neither path ever starts a real program.
#include "tests/support/RecordingDocumentOpener.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

// The variables that choose the desktop's programs: the folders are set, and
// the desktop's own names removed, which would have xdg-mime ask that
// desktop's tools instead of the folders.
// The user's own folders come before the system's, which keep its types.
const char* const kFolderVariables[] = {"PATH", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
const char* const kDesktopNames[] = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                     "GNOME_DESKTOP_SESSION_ID"};

std::string Value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void WriteExecutable(const std::string& path, const std::string& body) {
    {
        std::ofstream file(path);
        file << body;
    }
    chmod(path.c_str(), 0755);
}

}  // namespace

RecordingDocumentOpener::RecordingDocumentOpener(Association association) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-xdg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    directory = pattern;
    for (const char* folder : {"/bin", "/data/applications", "/config"}) {
        std::filesystem::create_directories(directory + folder);
    }
    const std::string recordPath = directory + "/record";
    // Gathered whole first, then appended in one piece.
    WriteExecutable(directory + "/recorder",
                    "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + recordPath +
                        ".part'\ncat '" + recordPath + ".part' >> '" + recordPath + "'\n");
    WriteExecutable(directory + "/bin/xdg-open", "#!/bin/sh\nexit 0\n");
    {
        std::ofstream entry(directory + "/data/applications/kestrune-recorder.desktop");
        entry << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << directory << "/recorder %f\n"
              << "MimeType=text/plain;\n";
        // A program that is no longer there: the desktop still names the
        // entry, but it cannot be started.
        if (association == Association::Broken) entry << "TryExec=" << directory << "/removed\n";
    }
    {
        std::ofstream defaults(directory + "/config/mimeapps.list");
        defaults << "[Default Applications]\ntext/plain=kestrune-recorder.desktop\n";
    }
    for (const auto& names : {std::vector<const char*>(std::begin(kFolderVariables), std::end(kFolderVariables)),
                              std::vector<const char*>(std::begin(kDesktopNames), std::end(kDesktopNames))}) {
        for (const char* name : names) previous.push_back({name, std::getenv(name) != nullptr, Value(name)});
    }
    setenv("PATH", (directory + "/bin:" + Value("PATH")).c_str(), 1);
    setenv("XDG_DATA_HOME", (directory + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (directory + "/config").c_str(), 1);
    for (const char* name : kDesktopNames) unsetenv(name);
}

RecordingDocumentOpener::~RecordingDocumentOpener() {
    for (const Setting& setting : previous) {
        if (setting.present) {
            setenv(setting.name.c_str(), setting.value.c_str(), 1);
        } else {
            unsetenv(setting.name.c_str());
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

std::string RecordingDocumentOpener::Record() const {
    std::ifstream file(directory + "/record", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
