// Stands in for the system's document opener for the life of the object:
// what the program hands to it ("open" of a document through ShellExecuteA)
// is recorded, and no editor ever starts. Each call records the opener's
// current directory and its arguments, one per line.
//
// Linux: a recording program as the desktop's program for text files (a
// desktop entry of the test's own desktop folders). Windows: a recording
// program (kestrune_open_recorder.exe, built beside the tests) registered as
// the opener of .txt files; it records for a process that names a record in
// its environment, as this object does, and does nothing for any other.
//
// With Association::Broken the text files' program is registered but cannot
// be started (a removed program): the shell opens nothing and says so.
#pragma once

#include <string>
#include <vector>

class RecordingDocumentOpener {
public:
    enum class Association { Recorder, Broken };
    explicit RecordingDocumentOpener(Association association = Association::Recorder);
    ~RecordingDocumentOpener();
    RecordingDocumentOpener(const RecordingDocumentOpener&) = delete;
    RecordingDocumentOpener& operator=(const RecordingDocumentOpener&) = delete;

    // What the calls recorded so far: "cwd\narg\n" per call.
    std::string Record() const;

private:
    struct Setting {
        std::string name;
        bool present;
        std::string value;
    };
    std::string directory;
    // Linux: the environment's settings it replaced.
    std::vector<Setting> previous;
    // Windows: the record's setting it replaced, and the association.
    std::string previousSetting;
    bool hadSetting = false;
    bool broken = false;
};
