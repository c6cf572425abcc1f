// Puts a recording `xdg-open` first on PATH for the life of the object: each
// call appends its current directory and arguments, one per line, to a
// record file, so a test can see what the shell was asked to open.
#pragma once

#include <string>

class RecordingXdgOpen {
public:
    RecordingXdgOpen();
    ~RecordingXdgOpen();
    RecordingXdgOpen(const RecordingXdgOpen&) = delete;
    RecordingXdgOpen& operator=(const RecordingXdgOpen&) = delete;

    // What the calls recorded so far: "cwd\narg\n" per call.
    std::string Record() const;

private:
    std::string directory;
    std::string recordPath;
    std::string previousPath;
};
