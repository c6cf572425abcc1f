// The layer's safe file operations, as each system's implementation has to
// keep them: nothing that stands at a name is overwritten, followed or waited
// on. Runs on Linux and on Windows; links and FIFOs are POSIX cases.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/linux/PlantedFifo.h"
#endif

namespace {

namespace fs = std::filesystem;

std::string Contents(const char* name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Put(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

bool WriteAndClose(std::FILE* file, const std::string& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Creates name with bytes in it; its identity, as the creation saw it.
FileIdentity CreateWithBytes(const char* name, const std::string& bytes) {
    FileIdentity identity{};
    std::FILE* file = CreateNewFile(name, false);
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return identity;
    EXPECT_TRUE(IdentityOfOpenFile(file, &identity));
    EXPECT_TRUE(WriteAndClose(file, bytes));
    return identity;
}

class Files : public testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        directory = fs::temp_directory_path() /
                    ("kestrune-files-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(directory);
        ASSERT_TRUE(fs::create_directory(directory));
        fs::current_path(directory);
    }
    void TearDown() override {
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }

    fs::path previous;
    fs::path directory;
};

TEST_F(Files, CreateNewFileCreatesAnEmptyFileAndNeverOpensWhatStandsThere) {
    std::FILE* created = CreateNewFile("new.bin", true);
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(WriteAndClose(created, std::string("a\nb\r\n\x1A", 6)));
    EXPECT_EQ(Contents("new.bin"), std::string("a\nb\r\n\x1A", 6)) << "binary: no byte converted";

    errno = 0;
    EXPECT_EQ(CreateNewFile("new.bin", false), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Contents("new.bin"), std::string("a\nb\r\n\x1A", 6));

    fs::create_directory("folder");
    errno = 0;
    EXPECT_EQ(CreateNewFile("folder", false), nullptr);
    EXPECT_EQ(errno, EEXIST);
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(stat("new.bin", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
}

// Appends only to the file it knows by its identity, under whatever name:
// another file put at the name is neither written nor taken for it; a free
// name gets a new file, which it then knows.
TEST_F(Files, OpenFileToAppendAddsOnlyToTheFileItKnows) {
    const FileIdentity created = CreateWithBytes("stream.bin", "first");
    FileIdentity identity = created;
    // Appends bytes to name, as identity names it; false when refused.
    const auto append = [&identity](const char* name, const std::string& bytes) {
        std::FILE* file = OpenFileToAppend(name, &identity);
        return file != nullptr && WriteAndClose(file, bytes);
    };
    ASSERT_TRUE(append("stream.bin", "+second"));
    EXPECT_EQ(Contents("stream.bin"), "first+second");
    EXPECT_TRUE(identity == created);

    fs::rename("stream.bin", "aside.bin");
    Put("forged.bin", "FORGED");
    fs::rename("forged.bin", "stream.bin");
    errno = 0;
    EXPECT_EQ(OpenFileToAppend("stream.bin", &identity), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Contents("stream.bin"), "FORGED");
    EXPECT_TRUE(identity == created);
    ASSERT_TRUE(append("aside.bin", "+third"));
    EXPECT_EQ(Contents("aside.bin"), "first+second+third");

    ASSERT_TRUE(append("missing.bin", "new"));
    EXPECT_FALSE(identity == created);
    ASSERT_TRUE(append("missing.bin", "+more"));
    EXPECT_EQ(Contents("missing.bin"), "new+more");

    fs::create_directory("folder");
    EXPECT_EQ(OpenFileToAppend("folder", &identity), nullptr);
    EXPECT_EQ(OpenFileToAppend("", &identity), nullptr);
    EXPECT_FALSE(IdentityOfOpenFile(nullptr, &identity));
}

// A file made at the name of a deleted one may get its number (ext4 hands
// a freed inode out again at once): it is another file all the same.
TEST_F(Files, AFileAtTheNameOfADeletedOneIsAnother) {
    FileIdentity identity = CreateWithBytes("stream.bin", "captured");
    ASSERT_TRUE(fs::remove("stream.bin"));
    Put("stream.bin", "FORGED");
    EXPECT_EQ(OpenFileToAppend("stream.bin", &identity), nullptr);
    EXPECT_EQ(Contents("stream.bin"), "FORGED");
}

TEST_F(Files, OpenFileToReadOpensOnlyRegularFiles) {
    Put("data.bin", std::string("x\r\ny", 4));
    for (bool followLinks : {false, true}) {
        std::FILE* file = OpenFileToRead("data.bin", followLinks);
        ASSERT_NE(file, nullptr);
        char buffer[8] = {};
        EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 4u);
        EXPECT_EQ(std::string(buffer, 4), std::string("x\r\ny", 4));
        std::fclose(file);
    }
    fs::create_directory("folder");
    EXPECT_EQ(OpenFileToRead("folder", true), nullptr);
    EXPECT_EQ(OpenFileToRead("missing.bin", true), nullptr);
    EXPECT_EQ(OpenFileToRead("", true), nullptr);
}

// In 64 bits on both systems: sizes of 2 GiB and of 4 GiB and more neither
// go negative nor wrap into small ones. The large files are sparse.
TEST_F(Files, SizeOfOpenFileMeasuresEverySize) {
    for (const std::uintmax_t size :
         {std::uintmax_t{0}, std::uintmax_t{25000}, std::uintmax_t{2147483648}, std::uintmax_t{4294967396}}) {
        SCOPED_TRACE(size);
        Put("sized", "");
        fs::resize_file("sized", size);
        std::FILE* file = OpenFileToRead("sized", false);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(SizeOfOpenFile(file), static_cast<std::int64_t>(size));
        std::fclose(file);
    }
    EXPECT_EQ(SizeOfOpenFile(nullptr), -1);
}

TEST_F(Files, RemoveFileOrLinkRemovesOnlyFilesAndLinks) {
    Put("old.txt", "old");
    EXPECT_TRUE(RemoveFileOrLink("old.txt"));
    EXPECT_FALSE(fs::exists("old.txt"));
    EXPECT_TRUE(RemoveFileOrLink("old.txt")) << "nothing there is fine";
    fs::create_directory("folder");
    EXPECT_FALSE(RemoveFileOrLink("folder"));
    EXPECT_TRUE(fs::is_directory("folder"));
}

#ifndef _WIN32
TEST_F(Files, LinksAndFifosAreNeverFollowedNorWaitedOn) {
    Put("target", "the user's");
    ASSERT_EQ(symlink("target", "link"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    PlantedFifo fifo("fifo");
    ASSERT_TRUE(fifo.valid());

    for (const char* name : {"link", "dangling", "fifo"}) {
        SCOPED_TRACE(name);
        errno = 0;
        EXPECT_EQ(CreateNewFile(name, false), nullptr);
        EXPECT_EQ(errno, EEXIST);
        FileIdentity identity{};
        EXPECT_EQ(OpenFileToAppend(name, &identity), nullptr);
        EXPECT_EQ(OpenFileToRead(name, false), nullptr);
    }
    // Only the user's own choice of a link is followed, and only to a file.
    std::FILE* followed = OpenFileToRead("link", true);
    ASSERT_NE(followed, nullptr);
    std::fclose(followed);
    EXPECT_EQ(OpenFileToRead("fifo", true), nullptr);
    EXPECT_EQ(Contents("target"), "the user's");
    EXPECT_FALSE(fs::exists("nowhere"));

    EXPECT_TRUE(RemoveFileOrLink("link"));
    EXPECT_TRUE(RemoveFileOrLink("dangling"));
    EXPECT_FALSE(RemoveFileOrLink("fifo"));
    EXPECT_FALSE(fifo.Stop()) << "an operation waited on the FIFO";
    EXPECT_EQ(Contents("target"), "the user's");
    EXPECT_TRUE(fs::is_fifo("fifo"));
}
#endif

#ifdef _WIN32
// The system's device names stand in every directory: opening the console
// would wait for its input, the null device would swallow a capture.
TEST_F(Files, DeviceNamesAreNeverOpened) {
    for (const char* name : {"CON", "NUL"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CreateNewFile(name, false), nullptr);
        FileIdentity identity{};
        EXPECT_EQ(OpenFileToAppend(name, &identity), nullptr);
        EXPECT_EQ(OpenFileToRead(name, false), nullptr);
        EXPECT_EQ(OpenFileToRead(name, true), nullptr);
        EXPECT_FALSE(RemoveFileOrLink(name));
    }
}
#endif

}  // namespace
