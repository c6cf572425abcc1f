// The tests' stand-in for the editor that opens .txt documents (see
// RecordingDocumentOpener): records its current directory and its arguments,
// one per line, in a file of its own in the directory that the variable
// KESTRUNE_OPEN_RECORD of its environment names. Written under a temporary
// name and then renamed, so that the test never reads half a call. Started
// without the variable, it does nothing.
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    char directory[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("KESTRUNE_OPEN_RECORD", directory, sizeof directory);
    if (length == 0 || length >= sizeof directory) return 0;
    char current[MAX_PATH];
    const DWORD currentLength = GetCurrentDirectoryA(sizeof current, current);
    std::string record = currentLength > 0 && currentLength < sizeof current ? current : "?";
    record += "\n";
    for (int i = 1; i < argc; ++i) record += std::string(argv[i]) + "\n";

    const std::string name = std::string(directory) + "\\call-" + std::to_string(GetCurrentProcessId());
    const std::string temporary = name + ".part";
    HANDLE file =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const bool whole = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) &&
                       written == record.size();
    CloseHandle(file);
    if (!whole || !MoveFileA(temporary.c_str(), name.c_str())) return 1;
    return 0;
}
