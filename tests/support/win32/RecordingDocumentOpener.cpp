// The Windows opener: ShellExecuteA "open" of a .txt document runs the
// command the classes registry gives for .txt. The recorder is registered
// there, in the user's own classes and, where the classes root does not show
// those (Wine's), in the classes root itself, and checked to be what the
// shell resolves before any test opens anything: a test that would start the
// real editor fails instead.
//
// The registration stays: tests running at once register the same command,
// and a recorder started for a process without a record does nothing, so it
// keeps every later test from starting an editor as well. A broken one (a
// program that is gone) is only for the life of the object, which puts the
// recorder back; a test that uses it runs alone.
#include "tests/support/RecordingDocumentOpener.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

constexpr char kRecordVariable[] = "KESTRUNE_OPEN_RECORD";
constexpr char kProgId[] = "Kestrune.TestDocumentRecorder";
constexpr char kRecorderName[] = "kestrune_open_recorder.exe";

std::string RecorderCommand() {
    char module[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    if (length == 0 || length >= sizeof module) throw std::runtime_error("GetModuleFileNameA failed");
    const std::string recorder = (std::filesystem::path(module).parent_path() / kRecorderName).string();
    if (GetFileAttributesA(recorder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        throw std::runtime_error("the recording opener is missing: " + recorder);
    }
    return "\"" + recorder + "\" \"%1\"";
}

// The command of a program that has been removed.
std::string RemovedProgramCommand() {
    const std::string removed = (std::filesystem::temp_directory_path() / "kestrune-removed-opener.exe").string();
    return "\"" + removed + "\" \"%1\"";
}

bool SetDefaultValue(HKEY root, const std::string& key, const std::string& value) {
    HKEY opened;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG result = RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(opened);
    return result == ERROR_SUCCESS;
}

void Register(HKEY root, const std::string& prefix, const std::string& command) {
    if (!SetDefaultValue(root, prefix + ".txt", kProgId) ||
        !SetDefaultValue(root, prefix + kProgId + "\\shell\\open\\command", command)) {
        throw std::runtime_error("the recording opener cannot be registered");
    }
}

// The command the shell runs to open a .txt document.
std::string ResolvedCommand() {
    char command[2 * MAX_PATH];
    DWORD size = sizeof command;
    if (AssocQueryStringA(0, ASSOCSTR_COMMAND, ".txt", "open", command, &size) != S_OK) return {};
    return command;
}

std::string NewRecordDirectory() {
    static std::atomic<int> counter{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            "kestrune-open-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
        const std::string path = (base / name).string();
        if (CreateDirectoryA(path.c_str(), nullptr)) return path;
    }
    throw std::runtime_error("no directory for the opener's record");
}

void RegisterEverywhere(const std::string& command) {
    Register(HKEY_CURRENT_USER, "Software\\Classes\\", command);
    if (ResolvedCommand() != command) Register(HKEY_CLASSES_ROOT, "", command);
    if (ResolvedCommand() != command) {
        throw std::runtime_error("a .txt document would open in \"" + ResolvedCommand() + "\", not in \"" + command +
                                 "\"");
    }
}

}  // namespace

RecordingDocumentOpener::RecordingDocumentOpener(Association association) : broken(association == Association::Broken) {
    RegisterEverywhere(broken ? RemovedProgramCommand() : RecorderCommand());
    directory = NewRecordDirectory();
    char previous[32768];
    const DWORD length = GetEnvironmentVariableA(kRecordVariable, previous, sizeof previous);
    hadSetting = length > 0 && length < sizeof previous;
    if (hadSetting) previousSetting = previous;
    SetEnvironmentVariableA(kRecordVariable, directory.c_str());
}

RecordingDocumentOpener::~RecordingDocumentOpener() {
    // Should it fail, the next recorder registers itself again.
    if (broken) {
        try {
            RegisterEverywhere(RecorderCommand());
        } catch (const std::runtime_error&) {
        }
    }
    SetEnvironmentVariableA(kRecordVariable, hadSetting ? previousSetting.c_str() : nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

std::string RecordingDocumentOpener::Record() const {
    // One file per call, complete once it has its final name.
    std::vector<std::filesystem::path> calls;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.path().extension() != ".part") calls.push_back(entry.path());
    }
    std::sort(calls.begin(), calls.end());
    std::string record;
    for (const auto& call : calls) {
        std::ifstream file(call, std::ios::binary);
        record.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return record;
}
