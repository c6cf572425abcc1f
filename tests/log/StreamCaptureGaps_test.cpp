// Receives that cannot be captured as they are: a full disk, a directory
// that cannot be written, something put in place of the stream file (a
// directory; on Linux a link or a FIFO, on Windows a file another program
// holds). No gap in a capture goes unsaid, no stream file has one in its
// middle, and no link is followed.
//
// The full disk (a file size limit) and the directory that cannot be written
// (its permission bits) are Linux cases: Windows has no file size limit of a
// process, ignores the read-only mark of a directory, and Wine checks no
// access lists, so neither can be made there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "tests/support/ConnectionWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Plants.h"
#include "tests/support/TempCurrentDir.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "tests/support/linux/OrdinaryUserFiles.h"
#endif

namespace {

namespace fs = std::filesystem;

const char kFirstFile[] = "0-127.0.0.1.bin";
const char kSecondFile[] = "1-127.0.0.1.bin";
const char kThirdFile[] = "2-127.0.0.1.bin";

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

#ifndef _WIN32
// A disk that is full for files above size bytes, for the whole process,
// while the object lives: writes beyond it fail (EFBIG) instead of ending the
// process with SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t size) {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = size;
        set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    bool valid() const { return set; }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
    bool set = false;
};
#endif

class StreamCaptureGaps : public ConnectionWindowTest {
protected:
    // The peer sends bytes; the worker receives them, within the scope that
    // around sets up on the worker's thread.
    void Receive(
        const std::string& bytes, const std::function<void()>& step = [] { app.ReceiveStep(); }) {
        const std::int32_t expected = app.receivedBytes + static_cast<std::int32_t>(bytes.size());
        ASSERT_TRUE(server.SendAll(bytes));
        for (int idle = 0; app.receivedBytes < expected && idle < 400; ++idle) {
            if (!DataSocketReadable(50)) continue;
            OnWorker(step);
        }
        ASSERT_EQ(app.receivedBytes, expected) << "the program did not take the peer's bytes";
    }

#ifndef _WIN32
    // Connects to listener while the worker's thread cannot create files
    // (the current directory has been made read-only), also as root.
    void ConnectAsOrdinaryUser(PeerListener& listener) {
        AttemptResult result = ResolveFailed;
        OnWorker([&] {
            OrdinaryUserFiles asUser;
            result = app.ConnectAsClient();
        });
        ASSERT_EQ(result, Done);
        server = listener.Accept();
        ASSERT_TRUE(server.valid());
    }
#endif

    // Where part stands in the log; npos when it does not, or more than once.
    static std::size_t OnceInLog(const std::string& part) {
        const std::string log = LogText();
        return Occurrences(log, part) == 1 ? log.find(part) : std::string::npos;
    }

    PeerConnection server;
};

#ifndef _WIN32
TEST_F(StreamCaptureGaps, AFullDiskIsReportedAndWhatFollowsGoesIntoANewFile) {
    server = ConnectToPeer();
    Receive("0123456789");
    {
        FileSizeLimit full(10);
        ASSERT_TRUE(full.valid());
        Receive("lost while the disk is full");
        // A new file that cannot be written whole is not kept.
        Receive("lost as well, and longer than ten bytes");
    }
    Receive("after");

    EXPECT_EQ(FileContents(kFirstFile), "0123456789") << "the first file ends where its capture broke off";
    EXPECT_EQ(FileContents(kSecondFile), "after");
    EXPECT_FALSE(FileExists(kThirdFile));
    const std::size_t failed = OnceInLog("! Fehler beim Schreiben der Streamdatei: 0-127.0.0.1.bin\r\n");
    const std::size_t renewed = OnceInLog("! Neue Streamdatei: 1-127.0.0.1.bin\r\n");
    ASSERT_NE(failed, std::string::npos) << LogText();
    ASSERT_NE(renewed, std::string::npos) << LogText();
    EXPECT_LT(failed, renewed);
    EXPECT_LT(renewed, LogText().rfind("after"));
    EXPECT_EQ(Occurrences(LogText(), "Fehler"), 1u) << "one notice per gap: " << LogText();
}

TEST_F(StreamCaptureGaps, AStreamFileThatCannotBeCreatedIsReportedAndNotNamedAsTheStream) {
    PeerListener listener;
    ASSERT_EQ(chmod(".", 0555), 0);
    SetTarget("127.0.0.1", std::to_string(listener.port()));
    ASSERT_NO_FATAL_FAILURE(ConnectAsOrdinaryUser(listener));
    Receive("lost", [] {
        OrdinaryUserFiles asUser;
        app.ReceiveStep();
    });
    ASSERT_EQ(chmod(".", 0700), 0);
    Receive("kept");

    const std::string connected = "! Mit 127.0.0.1:" + std::to_string(listener.port()) + " verbunden.\r\n";
    const std::size_t notice = OnceInLog(connected + "! Fehler beim Anlegen der Streamdatei: 0-127.0.0.1.bin\r\n");
    EXPECT_NE(notice, std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("(Stream:"), std::string::npos) << LogText();
    const std::size_t created = OnceInLog("! Neue Streamdatei: 0-127.0.0.1.bin\r\n");
    EXPECT_NE(created, std::string::npos) << LogText();
    EXPECT_LT(created, LogText().rfind("kept"));
    EXPECT_EQ(FileContents(kFirstFile), "kept");
    EXPECT_FALSE(FileExists(kSecondFile));
}

// Every start takes its number, also while no file can be created: two
// connections never name the same stream file, and the second one's file is
// created under its own name once the directory can be written.
TEST_F(StreamCaptureGaps, NumbersAdvanceWhileStreamFilesCannotBeCreated) {
    PeerListener listener;
    ASSERT_EQ(chmod(".", 0555), 0);
    SetTarget("127.0.0.1", std::to_string(listener.port()));
    ASSERT_NO_FATAL_FAILURE(ConnectAsOrdinaryUser(listener));
    ASSERT_NO_FATAL_FAILURE(ConnectAsOrdinaryUser(listener));
    ASSERT_EQ(chmod(".", 0700), 0);
    Receive("kept");

    const std::size_t first = OnceInLog("! Fehler beim Anlegen der Streamdatei: 0-127.0.0.1.bin\r\n");
    const std::size_t second = OnceInLog("! Fehler beim Anlegen der Streamdatei: 1-127.0.0.1.bin\r\n");
    ASSERT_NE(first, std::string::npos) << LogText();
    ASSERT_NE(second, std::string::npos) << LogText();
    EXPECT_LT(first, second);
    EXPECT_NE(OnceInLog("! Neue Streamdatei: 1-127.0.0.1.bin\r\n"), std::string::npos) << LogText();
    EXPECT_EQ(FileContents(kSecondFile), "kept");
    EXPECT_FALSE(FileExists(kFirstFile));
    EXPECT_EQ(app.streamCounter, 2);
}
#endif

// What is put in place of the stream file while the connection goes on;
// a regular file keeps what it held (planted).
struct SwapCase {
    const char* name;
    std::unique_ptr<Planted> (*swapIn)();
    const char* planted;
};
void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

const char kUsersFile[] = "users-file";
const char kForged[] = "FORGED by someone else";

const SwapCase kSwapCases[] = {
    {"Directory",
     [] {
         EXPECT_TRUE(fs::create_directory(kFirstFile));
         return std::make_unique<Planted>();
     },
     nullptr},
    {"RegularFileOfSomeoneElse",
     [] {
         EXPECT_TRUE(WriteWholeFile("forged", kForged));
         fs::rename("forged", kFirstFile);
         return std::make_unique<Planted>();
     },
     kForged},
#ifdef _WIN32
    {"HeldOpenByAnotherProgram", [] { return std::unique_ptr<Planted>(std::make_unique<HeldPlant>(kFirstFile, "")); },
     nullptr},
#else
    {"LinkToAFileOfTheUser",
     [] {
         std::error_code error;
         fs::create_symlink(kUsersFile, kFirstFile, error);
         EXPECT_FALSE(error) << error.message();
         return std::make_unique<Planted>();
     },
     nullptr},
    {"DanglingLink",
     [] {
         std::error_code error;
         fs::create_symlink("created-through-the-link", kFirstFile, error);
         EXPECT_FALSE(error) << error.message();
         return std::make_unique<Planted>();
     },
     nullptr},
    {"Fifo", [] { return std::unique_ptr<Planted>(std::make_unique<FifoPlant>(kFirstFile)); }, nullptr},
#endif
};

class StreamFileSwapped : public StreamCaptureGaps, public testing::WithParamInterface<SwapCase> {};

TEST_P(StreamFileSwapped, IsNeverWrittenThroughAndTheBytesGoIntoANewFile) {
    ASSERT_TRUE(WriteWholeFile(kUsersFile, "the user's own data"));
    server = ConnectToPeer();
    Receive("before");
    fs::rename(kFirstFile, "moved-aside");
    std::unique_ptr<Planted> planted = GetParam().swapIn();
    Receive("after");

    EXPECT_FALSE(planted->Finish()) << "the worker waited on what was planted";
    EXPECT_EQ(FileContents(kUsersFile), "the user's own data");
    EXPECT_FALSE(FileExists("created-through-the-link"));
    EXPECT_EQ(FileContents("moved-aside"), "before");
    if (GetParam().planted) {
        EXPECT_EQ(FileContents(kFirstFile), GetParam().planted);
    }
    EXPECT_EQ(FileContents(kSecondFile), "after");
    const std::size_t failed = OnceInLog("! Fehler beim Schreiben der Streamdatei: 0-127.0.0.1.bin\r\n");
    const std::size_t renewed = OnceInLog("! Neue Streamdatei: 1-127.0.0.1.bin\r\n");
    ASSERT_NE(failed, std::string::npos) << LogText();
    ASSERT_NE(renewed, std::string::npos) << LogText();
    EXPECT_LT(failed, renewed);
}

INSTANTIATE_TEST_SUITE_P(Table, StreamFileSwapped, testing::ValuesIn(kSwapCases),
                         [](const testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

}  // namespace
