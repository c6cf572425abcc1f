// What a test plants at a file name the program is about to use, and ends
// at the end of the test: on Windows a file another program holds open
// without sharing, on Linux a FIFO (with a watch that sees a wait on it).
#pragma once

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include "tests/support/HeldOpenFile.h"
#else
#include "tests/support/linux/PlantedFifo.h"
#endif

// A plant that holds nothing (a directory, a link): nothing to end.
class Planted {
public:
    virtual ~Planted() = default;
    // Ends what the plant holds (a FIFO's watch, a file held open); true
    // when the code under test had waited on what was planted.
    virtual bool Finish() { return false; }
};

#ifdef _WIN32
class HeldPlant : public Planted {
public:
    HeldPlant(const char* path, const std::string& content) : file(path, content) { EXPECT_TRUE(file.valid()); }
    bool Finish() override {
        file.Release();
        return false;
    }
    HeldOpenFile file;
};
#else
class FifoPlant : public Planted {
public:
    explicit FifoPlant(const char* path) : fifo(path) { EXPECT_TRUE(fifo.valid()); }
    bool Finish() override { return fifo.Stop(); }
    PlantedFifo fifo;
};
#endif
