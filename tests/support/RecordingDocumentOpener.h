// Stands in for the system's document opener for the life of the object:
// what the program hands to it ("open" of a document through ShellExecuteA)
// is recorded, and no editor ever starts. Each call records the opener's
// current directory and its arguments, one per line.
//
// Linux: a recording `xdg-open` first on PATH. Windows: a recording program
// (kestrune_open_recorder.exe, built beside the tests) registered as the
// opener of .txt files; it records for a process that names a record in its
// environment, as this object does, and does nothing for any other.
#pragma once

#include <string>

class RecordingDocumentOpener {
public:
    RecordingDocumentOpener();
    ~RecordingDocumentOpener();
    RecordingDocumentOpener(const RecordingDocumentOpener&) = delete;
    RecordingDocumentOpener& operator=(const RecordingDocumentOpener&) = delete;

    // What the calls recorded so far: "cwd\narg\n" per call.
    std::string Record() const;

private:
    std::string directory;
    std::string previousSetting;
    bool hadSetting = false;
};
