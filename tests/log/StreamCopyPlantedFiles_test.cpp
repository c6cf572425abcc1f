// "Streamdatei öffnen" with something planted at "tempstream.txt" in the
// current directory, the copy of a peer's bytes, through the real main
// window's button: the copy never runs, never writes through a link, never
// waits on a FIFO, never takes a file another program holds.
//
// What may be planted differs by system. Both: an earlier copy, a hard link
// to a file of the user, a directory. Linux: symbolic links and a FIFO
// (Wine's symbolic links are not the system's, and Windows has no FIFO at a
// file name). Windows: a file another program holds open without sharing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Plants.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/RecordingDocumentOpener.h"
#include "tests/support/TempCurrentDir.h"

namespace {

namespace fs = std::filesystem;

const char kCopyError[] = "Beim Öffnen der temporären Streamdatei ist ein Fehler aufgetreten";
const char kCopyName[] = "tempstream.txt";
// A script as a peer may send it: run, it would create "x" (the "#" hides
// the CR that the copy puts before the line feed).
const std::string kPeerScript = "#!/usr/bin/env -S sh\ntouch x #";
const std::string kScriptCopy = "#!/usr/bin/env -S sh\r\ntouch x #";
// A file of the user's that a planted link points to.
const char kUsersFile[] = "users-file";
const char kUsersContent[] = "the user's own data";
// What another program holds at the name.
const char kHeldContent[] = "another program's";

struct PlantCase {
    const char* name;
    // Puts something at "tempstream.txt".
    std::unique_ptr<Planted> (*plant)();
    // The copy cannot be made: the box instead of the opener, and what stood
    // there is left as it was (leftAlone says so).
    bool refused;
    bool (*leftAlone)();
    // The case made a file of the user's, which must keep its content; in
    // every other case no such file may appear.
    bool usersFile;
};
void PrintTo(const PlantCase& c, std::ostream* out) { *out << c.name; }

std::unique_ptr<Planted> Nothing() { return std::make_unique<Planted>(); }

const PlantCase kPlantCases[] = {
#ifdef _WIN32
    {"LeftOver",
     [] {
         EXPECT_TRUE(WriteWholeFile(kCopyName, "an earlier copy"));
         return Nothing();
     },
     false, nullptr, false},
#else
    {"ExecutableLeftOver",
     [] {
         EXPECT_TRUE(WriteWholeFile(kCopyName, "an earlier copy"));
         std::error_code error;
         fs::permissions(kCopyName,
                         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec,
                         error);
         EXPECT_FALSE(error);
         return Nothing();
     },
     false, nullptr, false},
#endif
    {"HardLinkToAFileOfTheUser",
     [] {
         EXPECT_TRUE(WriteWholeFile(kUsersFile, kUsersContent));
         std::error_code error;
         fs::create_hard_link(kUsersFile, kCopyName, error);
         EXPECT_FALSE(error) << error.message();
         return Nothing();
     },
     false, nullptr, true},
    {"Directory",
     [] {
         EXPECT_TRUE(fs::create_directory(kCopyName));
         return Nothing();
     },
     true, [] { return fs::is_directory(fs::symlink_status(kCopyName)); }, false},
#ifdef _WIN32
    {"HeldOpenByAnotherProgram",
     [] { return std::unique_ptr<Planted>(std::make_unique<HeldPlant>(kCopyName, kHeldContent)); }, true,
     [] { return ReadWholeFile(kCopyName) == kHeldContent; }, false},
#else
    {"LinkToAFileOfTheUser",
     [] {
         EXPECT_TRUE(WriteWholeFile(kUsersFile, kUsersContent));
         std::error_code error;
         fs::create_symlink(kUsersFile, kCopyName, error);
         EXPECT_FALSE(error) << error.message();
         return Nothing();
     },
     false, nullptr, true},
    {"DanglingLink",
     [] {
         std::error_code error;
         fs::create_symlink(kUsersFile, kCopyName, error);
         EXPECT_FALSE(error) << error.message();
         return Nothing();
     },
     false, nullptr, false},
    {"Fifo", [] { return std::unique_ptr<Planted>(std::make_unique<FifoPlant>(kCopyName)); }, true,
     [] { return fs::is_fifo(fs::symlink_status(kCopyName)); }, false},
#endif
};

class StreamCopyPlantedFile : public testing::TestWithParam<PlantCase> {
protected:
    void SetUp() override { OpenProgramMainWindow(); }

    // The peer's bytes arrive through the connect button and the ticks.
    void ReceiveFromPeer(const std::string& bytes) {
        ASSERT_TRUE(listener.listening());
        ASSERT_TRUE(ConnectThroughButton(listener.port()));
        peer = listener.Accept();
        ASSERT_TRUE(peer.SendAll(bytes));
        for (int tick = 0; tick < 100 && app.receivedBytes.load() < static_cast<std::int32_t>(bytes.size()); ++tick) {
            ASSERT_TRUE(TickAsWorker());
        }
        ASSERT_EQ(app.receivedBytes.load(), static_cast<std::int32_t>(bytes.size()));
    }

    TempCurrentDir directory;
    RecordingDocumentOpener shell;
    PeerListener listener;
    PeerConnection peer;
};

TEST_P(StreamCopyPlantedFile, IsNeitherFollowedNorRunNorWaitedOn) {
    const PlantCase& c = GetParam();
    ReceiveFromPeer(kPeerScript);
    std::unique_ptr<Planted> planted = c.plant();
    MessageBoxAnswerer answerer({IDOK});

    Click(app.streamButton);

    EXPECT_FALSE(planted->Finish()) << "the window thread waited on what was planted";
    const fs::file_status copy = fs::symlink_status(kCopyName);
    if (c.refused) {
        ASSERT_EQ(answerer.seen().size(), 1u);
        EXPECT_EQ(answerer.seen()[0].text, kCopyError);
        EXPECT_TRUE(c.leftAlone()) << "what stood there is left alone";
        PumpFor(300);
        EXPECT_EQ(shell.Record(), "");
    } else {
        EXPECT_TRUE(answerer.seen().empty());
        ASSERT_EQ(copy.type(), fs::file_type::regular);
#ifndef _WIN32
        // Windows runs files by their name, never by a mode.
        EXPECT_EQ(copy.permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << "readable and writable by the owner only, never executable";
#endif
        EXPECT_EQ(ReadWholeFile(kCopyName), kScriptCopy);
        EXPECT_TRUE(PumpUntil([&] { return !shell.Record().empty(); }, 10000)) << "the opener was not asked";
        EXPECT_EQ(shell.Record(), directory.path() + "\n" + (fs::path(directory.path()) / kCopyName).string() + "\n");
    }
    // The user's file is untouched, a dangling link's target never created.
    bool usersFileExists = false;
    const std::string usersFile = ReadWholeFile(kUsersFile, &usersFileExists);
    if (c.usersFile) {
        EXPECT_EQ(usersFile, kUsersContent);
    } else {
        EXPECT_FALSE(usersFileExists);
    }
    // Had the peer's script run, it would have made this file by now.
    PumpFor(200);
    EXPECT_FALSE(FileExists("x"));
}

INSTANTIATE_TEST_SUITE_P(Table, StreamCopyPlantedFile, testing::ValuesIn(kPlantCases),
                         [](const testing::TestParamInfo<PlantCase>& info) { return std::string(info.param.name); });

// Someone else's file renamed onto the stream file's name, while the peer is
// silent: no append has noticed it yet, and the copy must not show it as
// what was received.
TEST_F(StreamCopyPlantedFile, AForeignFileAtTheStreamFileNameIsNotShown) {
    ReceiveFromPeer("what the peer sent");
    const std::string stream = "0-127.0.0.1.bin";
    ASSERT_TRUE(FileExists(stream.c_str()));
    std::error_code error;
    fs::rename(stream, "moved-aside.bin", error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(WriteWholeFile(stream.c_str(), "FORGED by someone else"));
    MessageBoxAnswerer answerer({IDOK});

    Click(app.streamButton);

    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].text, kCopyError);
    PumpFor(300);
    EXPECT_EQ(shell.Record(), "") << "nothing is handed to the opener";
    EXPECT_EQ(ReadWholeFile(kCopyName).find("FORGED"), std::string::npos);
}

}  // namespace
