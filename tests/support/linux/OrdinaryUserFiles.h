// For its life, the calling thread's file accesses are checked as those of
// an ordinary user (the thread's filesystem user id is nobody's), so that a
// directory without write permission cannot be written also when the tests
// run as root, as in a container. Other threads are not affected.
#pragma once

class OrdinaryUserFiles {
public:
    OrdinaryUserFiles();
    ~OrdinaryUserFiles();
    OrdinaryUserFiles(const OrdinaryUserFiles&) = delete;
    OrdinaryUserFiles& operator=(const OrdinaryUserFiles&) = delete;

private:
    int previous;
};
