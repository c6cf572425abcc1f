// Windows only: a file that another program holds open without sharing it,
// as an editor or a virus scanner may. While the object lives, nobody else
// opens, replaces or deletes the file. Linux has no such lock on names.
#pragma once

#include <string>

class HeldOpenFile {
public:
    // Creates the file `path` with `content` (replacing one that is there)
    // and holds it open, sharing nothing.
    HeldOpenFile(std::string path, const std::string& content);
    ~HeldOpenFile();
    HeldOpenFile(const HeldOpenFile&) = delete;
    HeldOpenFile& operator=(const HeldOpenFile&) = delete;

    bool valid() const { return held != nullptr; }
    // Lets the file go; it stays where it is.
    void Release();

private:
    std::string name;
    void* held = nullptr;
};
