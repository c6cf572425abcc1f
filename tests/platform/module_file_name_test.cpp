// GetModuleFileNameA: the running executable's full path, cut to the buffer
// as the platform cuts it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cstring>
#include <string>

#include "platform/posix/kernel_internal.h"
#include "platform/window_system.h"

namespace {

// Checks GetModuleFileNameA against Qt's idea of the running executable and at the edges of the
// buffer size. FullName asks with ample room, verifies that the returned length leaves out the
// terminating zero, and supplies the reference for the other tests.
std::string FullName() {
    char buffer[4096] = {};
    DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
}

TEST(ModuleFileNameTest, NamesTheRunningExecutable) {
    std::string name = FullName();
    QFileInfo file(QString::fromStdString(name));
    EXPECT_TRUE(file.isAbsolute());
    EXPECT_TRUE(file.isFile() && file.isExecutable());
    // Canonical paths are compared, so symbolic links in either path make no difference.
    EXPECT_EQ(file.canonicalFilePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

TEST(ModuleFileNameTest, ProgramInstanceNamesTheSameFile) {
    char buffer[4096] = {};
    GetModuleFileNameA(ModuleInstance(), buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), FullName());
}

TEST(ModuleFileNameTest, UnknownModuleFails) {
    char buffer[16] = "unchanged";
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1234), buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "unchanged");
}

// When the name does not fit, the result is the buffer's size and the last byte still holds the
// terminating zero. A size equal to the length thus loses one character, size 2 keeps one, and
// size 1 keeps none.
TEST(ModuleFileNameTest, BufferSizesAroundTheLength) {
    const std::string name = FullName();
    const DWORD length = static_cast<DWORD>(name.size());
    struct Case {
        DWORD size;
        DWORD result;
        std::string text;
    };
    const Case cases[] = {
        {length + 1, length, name},
        {length, length, name.substr(0, length - 1)},
        {2, 2, name.substr(0, 1)},
        {1, 1, ""},
    };
    for (const Case& c : cases) {
        // Filled with 'x', so a missing terminating zero would lengthen the text read back.
        std::string buffer(length + 8, 'x');
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), c.size), c.result) << "size " << c.size;
        EXPECT_EQ(std::string(buffer.c_str()), c.text) << "size " << c.size;
    }
    char untouched[4] = "abc";
    // With size 0 there is no room even for the zero, so nothing may be written.
    EXPECT_EQ(GetModuleFileNameA(nullptr, untouched, 0), 0u);
    EXPECT_STREQ(untouched, "abc");
}

}  // namespace
