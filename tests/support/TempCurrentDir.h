// A fresh temporary directory that is the current directory for the life of
// the object; afterwards the previous current directory is restored and the
// temporary one removed with its contents.
#pragma once

#include <string>

class TempCurrentDir {
public:
    TempCurrentDir();
    ~TempCurrentDir();
    TempCurrentDir(const TempCurrentDir&) = delete;
    TempCurrentDir& operator=(const TempCurrentDir&) = delete;

    const std::string& path() const { return directory; }

private:
    std::string directory;
    std::string previous;
};

// The whole content of a file, or nothing with exists false.
std::string ReadWholeFile(const std::string& path, bool* exists = nullptr);
// Writes (replaces) a file with the given bytes; false on failure.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
