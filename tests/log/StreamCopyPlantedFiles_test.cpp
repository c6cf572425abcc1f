// "Streamdatei öffnen" with something planted at "tempstream.txt" in the
// current directory, the copy of a peer's bytes, through the real main
// window's button: the copy never runs, never writes through a link, never
// waits on a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PlantedFifo.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingXdgOpen.h"
#include "tests/support/TempCurrentDir.h"

namespace {

const char kCopyError[] = "Beim Öffnen der temporären Streamdatei ist ein Fehler aufgetreten";
const char kCopyName[] = "tempstream.txt";
// A script as a peer may send it: run, it would create "x" (the "#" hides
// the CR that the copy puts before the line feed).
const std::string kPeerScript = "#!/usr/bin/env -S sh\ntouch x #";
const std::string kScriptCopy = "#!/usr/bin/env -S sh\r\ntouch x #";
// A file of the user's that a planted link points to.
const char kUsersFile[] = "users-file";
const char kUsersContent[] = "the user's own data";

struct PlantCase {
    const char* name;
    // Puts something at "tempstream.txt"; may return a FIFO it made.
    std::unique_ptr<PlantedFifo> (*plant)();
    // The copy cannot be made: the box instead of the opener.
    bool refused;
};
void PrintTo(const PlantCase& c, std::ostream* out) { *out << c.name; }

const PlantCase kPlantCases[] = {
    {"ExecutableLeftOver",
     [] {
         EXPECT_TRUE(WriteWholeFile(kCopyName, "an earlier copy"));
         EXPECT_EQ(chmod(kCopyName, 0755), 0);
         return std::unique_ptr<PlantedFifo>();
     },
     false},
    {"LinkToAFileOfTheUser",
     [] {
         EXPECT_TRUE(WriteWholeFile(kUsersFile, kUsersContent));
         EXPECT_EQ(symlink(kUsersFile, kCopyName), 0);
         return std::unique_ptr<PlantedFifo>();
     },
     false},
    {"DanglingLink",
     [] {
         EXPECT_EQ(symlink(kUsersFile, kCopyName), 0);
         return std::unique_ptr<PlantedFifo>();
     },
     false},
    {"Fifo",
     [] {
         auto fifo = std::make_unique<PlantedFifo>(kCopyName);
         EXPECT_TRUE(fifo->valid());
         return fifo;
     },
     true},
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
    RecordingXdgOpen shell;
    PeerListener listener;
    PeerConnection peer;
};

TEST_P(StreamCopyPlantedFile, IsNeitherFollowedNorRunNorWaitedOn) {
    const PlantCase& c = GetParam();
    ReceiveFromPeer(kPeerScript);
    std::unique_ptr<PlantedFifo> fifo = c.plant();
    MessageBoxAnswerer answerer({QMessageBox::Ok});

    SendMessageA(app.streamButton, BM_CLICK, 0, 0);

    if (fifo) {
        EXPECT_FALSE(fifo->Stop()) << "the window thread waited on the FIFO";
    }
    struct stat copy {};
    ASSERT_EQ(lstat(kCopyName, &copy), 0);
    if (c.refused) {
        ASSERT_EQ(answerer.seen().size(), 1u);
        EXPECT_EQ(answerer.seen()[0].text, kCopyError);
        EXPECT_TRUE(S_ISFIFO(copy.st_mode)) << "what stood there is left alone";
        PumpFor(300);
        EXPECT_EQ(shell.Record(), "");
    } else {
        EXPECT_TRUE(answerer.seen().empty());
        EXPECT_TRUE(S_ISREG(copy.st_mode));
        EXPECT_EQ(copy.st_mode & 07777, 0600u) << "readable and writable by the owner only, never executable";
        EXPECT_EQ(ReadWholeFile(kCopyName), kScriptCopy);
        EXPECT_TRUE(PumpUntil([&] { return !shell.Record().empty(); }, 10000)) << "the opener was not asked";
        EXPECT_EQ(shell.Record(), directory.path() + "\n" + directory.path() + "/" + kCopyName + "\n");
    }
    // The user's file is untouched, a dangling link's target never created.
    bool usersFileExists = false;
    const std::string usersFile = ReadWholeFile(kUsersFile, &usersFileExists);
    if (std::string(c.name) == "LinkToAFileOfTheUser") {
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

}  // namespace
