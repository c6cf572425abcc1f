// Sending a file over a real loopback connection, one chunk per tick.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/WorkerCall.h"
#ifndef _WIN32
#include "tests/support/linux/PlantedFifo.h"
#endif

namespace {

// Printable text without line breaks, so that the log shows it unchanged.
std::string TextBytes(std::size_t count, char first = 'a') {
    std::string bytes(count, ' ');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(first + static_cast<int>(i % 26));
    return bytes;
}

std::string FileIn(const std::string& directory, const std::string& name) {
    return (std::filesystem::path(directory) / name).string();
}

class FileSending : public testing::Test {
protected:
    // The directory is the current one from the start: the connection's
    // stream files go there.
    void SetUp() override { OpenProgramMainWindow(); }

    std::string PathOf(const std::string& name) const { return FileIn(directory.path(), name); }

    std::string WriteFile(const std::string& name, const std::string& bytes) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    // Connects as a client through the connect button, as the user does.
    void Connect() {
        ASSERT_TRUE(listener.listening());
        ASSERT_TRUE(ConnectThroughButton(listener.port()));
        peer = listener.Accept();
        ASSERT_TRUE(peer.valid());
    }

    // Hands a path to the main window, as the dialog's "Senden" does.
    static void Queue(const std::string& path) {
        SendMessageA(app.mainWindow, UM_SEND_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0);
    }

    // The log entries made since the connection came up.
    std::vector<LogSpan> NewSpans() const {
        std::vector<LogSpan> spans = LogSpans();
        spans.erase(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(spansBefore));
        return spans;
    }
    void MarkLog() { spansBefore = LogSpans().size(); }

    // Ticks until the send is over, the peer's share of each tick read.
    std::vector<std::size_t> TickUntilSent(std::string* received, int maxTicks = 10) {
        std::vector<std::size_t> chunks;
        for (int tick = 0; tick < maxTicks && app.fileSendActive.load(); ++tick) {
            EXPECT_TRUE(TickAsWorker());
            const std::string piece = peer.ReadAvailable(50, 2000);
            chunks.push_back(piece.size());
            *received += piece;
        }
        return chunks;
    }

    TempCurrentDir directory;
    PeerListener listener;
    PeerConnection peer;
    std::size_t spansBefore = 0;
};

struct ChunkCase {
    const char* name;
    std::size_t size;
    std::vector<std::size_t> chunks;
};
void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.name; }

class FileChunks : public FileSending, public testing::WithParamInterface<ChunkCase> {};

TEST_P(FileChunks, GoOutOneChunkPerTickAndAreLoggedAndCounted) {
    const ChunkCase& c = GetParam();
    const std::string bytes = TextBytes(c.size);
    const std::string path = WriteFile("file.bin", bytes);
    Connect();
    MarkLog();
    const std::int32_t sentBefore = app.sentBytes.load();

    Queue(path);
    ASSERT_TRUE(app.fileSendActive.load());
    std::string received;
    EXPECT_EQ(TickUntilSent(&received), c.chunks);
    EXPECT_FALSE(app.fileSendActive.load());
    // Nothing follows the last chunk.
    ASSERT_TRUE(TickAsWorker());
    EXPECT_EQ(peer.ReadAvailable(50, 200), "");

    EXPECT_EQ(received, bytes);
    const std::vector<LogSpan> spans = NewSpans();
    ASSERT_EQ(spans.size(), c.chunks.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].kind, Plain);
        EXPECT_EQ(spans[i].length, static_cast<std::int32_t>(c.chunks[i] + 2)) << "chunk " << i;
    }
    const std::int32_t total = sentBefore + static_cast<std::int32_t>(c.size);
    EXPECT_EQ(app.sentBytes.load(), total);
    EXPECT_EQ(WindowText(app.sentLabel), "gesendete Bytes  :  " + std::to_string(total));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileChunks,
                         testing::Values(ChunkCase{"TwoAndAHalfChunks", 25000, {10000, 10000, 5000}},
                                         ChunkCase{"ExactlyOneChunk", 10000, {10000}},
                                         ChunkCase{"ExactlyTwoChunks", 20000, {10000, 10000}},
                                         ChunkCase{"OneByteMore", 10001, {10000, 1}}, ChunkCase{"Empty", 0, {0}}),
                         [](const testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

TEST_F(FileSending, EveryByteValueArrivesUnchanged) {
    std::string bytes(25000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
    const std::string path = WriteFile("binary.bin", bytes);
    Connect();
    Queue(path);
    std::string received;
    EXPECT_EQ(TickUntilSent(&received), (std::vector<std::size_t>{10000, 10000, 5000}));
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes) << "the peer's bytes differ from the file";
    EXPECT_EQ(app.sentBytes.load(), 25000);
}

TEST_F(FileSending, LogShowsEachChunkUpToItsFirstNul) {
    std::string bytes = TextBytes(25000);
    bytes[3] = '\0';
    bytes[10007] = '\0';
    bytes[10008] = '\0';
    // Not "nul.bin": on Windows that name, in any directory, is the null device.
    const std::string path = WriteFile("zeros.bin", bytes);
    Connect();
    MarkLog();
    Queue(path);
    std::string received;
    TickUntilSent(&received);
    EXPECT_TRUE(received == bytes);
    const std::vector<LogSpan> spans = NewSpans();
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].length, 3 + 2);
    EXPECT_EQ(spans[1].length, 7 + 2);
    EXPECT_EQ(spans[2].length, 5000 + 2);
    EXPECT_EQ(app.sentBytes.load(), 25000);
}

struct UnreadableCase {
    const char* name;
    // Makes the file in the directory and gives the path to hand over.
    std::string (*make)(const std::string& directory);
};
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableFile : public FileSending, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFile, IsReportedWithAMessageBoxAndNothingIsSent) {
    Connect();
    MarkLog();
    Queue(GetParam().make(directory.path()));
    ASSERT_TRUE(app.fileSendActive.load());

    WorkerCall tick([] { app.Tick(); });
    SeenMessageBox box;
    ASSERT_TRUE(WaitForMessageBox(&box)) << "no message box within 5 s";
    EXPECT_EQ(box.text, "Fehler beim Lesen der Datei");
    // No caption of its own: the system's default one.
    EXPECT_EQ(box.title, "Fehler");
    EXPECT_EQ(MessageBoxButtonCount(), 1);
    EXPECT_TRUE(AnswerMessageBox(IDOK));
    ASSERT_TRUE(tick.Wait());

    EXPECT_FALSE(app.fileSendActive.load());
    EXPECT_EQ(peer.ReadAvailable(50, 200), "");
    EXPECT_TRUE(NewSpans().empty());
    EXPECT_EQ(app.sentBytes.load(), 0);
}

// An empty file of this size; sparse, it takes no space.
std::string SparseFile(const std::string& directory, const char* name, std::uintmax_t size) {
    const std::string path = FileIn(directory, name);
    std::ofstream(path, std::ios::binary);
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    EXPECT_FALSE(error) << error.message();
    return path;
}

#ifdef _WIN32
// The name of a pipe this process serves, one instance waiting for a client
// for the rest of the test; nothing is ever written to it.
std::string ListeningPipe() {
    const std::string name = "\\\\.\\pipe\\kestrune-send-" + std::to_string(GetCurrentProcessId());
    const HANDLE pipe =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    EXPECT_NE(pipe, INVALID_HANDLE_VALUE) << "CreateNamedPipeA failed: " << GetLastError();
    return name;
}
#endif

const UnreadableCase kUnreadableCases[] = {
    {"Missing", [](const std::string& d) { return FileIn(d, "missing.bin"); }},
    {"EmptyPath", [](const std::string&) { return std::string(); }},
    {"Directory", [](const std::string& d) { return d; }},
    // Sizes and offsets are 32-bit: a file of 2 GiB is refused before any
    // of it goes out, and so is one whose size a 32-bit long would wrap
    // into a small one (4 GiB and 100 bytes, as if it held 100).
    {"TwoGiB", [](const std::string& d) { return SparseFile(d, "huge.bin", 2147483648u); }},
    {"FourGiBAndMore", [](const std::string& d) { return SparseFile(d, "huger.bin", 4294967396u); }},
#ifdef _WIN32
    // Windows' counterparts of a FIFO. A named pipe with a free instance
    // opens at once, and a read would then wait until the other end writes.
    // Devices open under reserved names in any directory: the null device
    // would go out as an empty file.
    {"NamedPipe", [](const std::string&) { return ListeningPipe(); }},
    {"NullDeviceInTheDirectory", [](const std::string& d) { return FileIn(d, "NUL"); }},
#endif
};

INSTANTIATE_TEST_SUITE_P(Paths, UnreadableFile, testing::ValuesIn(kUnreadableCases),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                             return std::string(info.param.name);
                         });

#ifndef _WIN32
// A FIFO would hold the worker in its open until someone writes to it: no
// tick, no typed text sent, no exit. It is refused like any unreadable file.
// POSIX alone has FIFOs in the file system; Windows' devices are among the
// unreadable paths above.
TEST_F(FileSending, AFifoIsRefusedWithTheBoxWithoutWaiting) {
    PlantedFifo fifo(PathOf("pipe"));
    ASSERT_TRUE(fifo.valid());
    Connect();
    MarkLog();
    Queue(fifo.path());

    WorkerCall tick([] { app.Tick(); });
    SeenMessageBox box;
    ASSERT_TRUE(WaitForMessageBox(&box)) << "no message box within 5 s";
    EXPECT_FALSE(fifo.Stop()) << "the worker waited on the FIFO";
    EXPECT_EQ(box.text, "Fehler beim Lesen der Datei");
    EXPECT_TRUE(AnswerMessageBox(IDOK));
    ASSERT_TRUE(tick.Wait());

    EXPECT_FALSE(app.fileSendActive.load());
    EXPECT_EQ(peer.ReadAvailable(50, 200), "");
    EXPECT_TRUE(NewSpans().empty());
}
#endif

struct ResizeCase {
    const char* name;
    std::size_t initialSize;
    std::size_t sizeAfterFirstChunk;
    // Chunks after the first one.
    std::vector<std::size_t> laterChunks;
};
void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class FileResizedWhileSending : public FileSending, public testing::WithParamInterface<ResizeCase> {};

// The size is measured for every chunk: the peer gets what the file holds
// when each chunk is read, never anything past its end.
TEST_P(FileResizedWhileSending, SendsWhatTheFileHoldsAndEndsQuietly) {
    const ResizeCase& c = GetParam();
    const std::string full = TextBytes(std::max(c.initialSize, c.sizeAfterFirstChunk));
    const std::string path = WriteFile("changing.bin", full.substr(0, c.initialSize));
    Connect();
    MarkLog();
    Queue(path);
    ASSERT_TRUE(TickAsWorker());
    std::string received = peer.ReadExactly(10000);
    ASSERT_EQ(received.size(), 10000u);

    WriteFile("changing.bin", full.substr(0, c.sizeAfterFirstChunk));
    EXPECT_EQ(TickUntilSent(&received), c.laterChunks.empty() ? std::vector<std::size_t>{0} : c.laterChunks);
    EXPECT_FALSE(app.fileSendActive.load());
    EXPECT_EQ(received, full.substr(0, std::max<std::size_t>(10000, c.sizeAfterFirstChunk)));
    // One Plain line per chunk sent; no notice, no message box.
    const std::vector<LogSpan> spans = NewSpans();
    EXPECT_EQ(spans.size(), 1 + c.laterChunks.size());
    for (const LogSpan& span : spans) EXPECT_EQ(span.kind, Plain);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileResizedWhileSending,
                         testing::Values(ResizeCase{"ShrinksBelowTheOffset", 25000, 5000, {}},
                                         ResizeCase{"ShrinksIntoTheNextChunk", 25000, 15000, {5000}},
                                         ResizeCase{"Grows", 15000, 25000, {10000, 5000}}),
                         [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

TEST_F(FileSending, OwnServerWithoutClientEndsTheSendWithANotice) {
    const std::string path = WriteFile("file.bin", TextBytes(25000));
    SetWindowTextA(app.hostEdit, "127.0.0.1");
    SetWindowTextA(app.portEdit, std::to_string(FreeLoopbackPort()).c_str());
    app.OnServerButton();
    ASSERT_TRUE(TickAsWorker());
    ASSERT_TRUE(app.active.load());
    ASSERT_TRUE(app.serverMode.load());
    MarkLog();

    Queue(path);
    ASSERT_TRUE(TickAsWorker());
    EXPECT_FALSE(app.fileSendActive.load());
    const std::vector<LogSpan> spans = NewSpans();
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].kind, Notice);
    const std::string log = LogText();
    EXPECT_NE(log.find("! Fehler beim Senden"), std::string::npos) << log;
    EXPECT_EQ(app.sentBytes.load(), 0);
}

TEST_F(FileSending, PathQueuedWhileIdleIsClearedByTheNextConnectAndNeverSent) {
    const std::string path = WriteFile("file.bin", TextBytes(100));
    Queue(path);
    ASSERT_TRUE(app.fileSendActive.load());
    ASSERT_TRUE(TickAsWorker());
    EXPECT_TRUE(app.fileSendActive.load()) << "the file waits while no connection is up";

    Connect();
    EXPECT_FALSE(app.fileSendActive.load());
    MarkLog();
    ASSERT_TRUE(TickAsWorker());
    ASSERT_TRUE(TickAsWorker());
    EXPECT_EQ(peer.ReadAvailable(50, 200), "");
    EXPECT_TRUE(NewSpans().empty());
}

class SecondPath : public FileSending, public testing::WithParamInterface<int> {};

TEST_P(SecondPath, IsDroppedWhileASendIsQueuedOrUnderWay) {
    const int chunksBeforeSecond = GetParam();
    const std::string first = TextBytes(25000, 'A');
    const std::string firstPath = WriteFile("first.bin", first);
    const std::string secondPath = WriteFile("second.bin", TextBytes(300, 'a'));
    Connect();
    Queue(firstPath);
    std::string received;
    for (int i = 0; i < chunksBeforeSecond; ++i) {
        ASSERT_TRUE(TickAsWorker());
        received += peer.ReadExactly(10000);
    }
    Queue(secondPath);
    EXPECT_EQ(std::string(app.fileSendPath), firstPath);
    TickUntilSent(&received);
    ASSERT_TRUE(TickAsWorker());
    received += peer.ReadAvailable(50, 200);
    EXPECT_EQ(received, first);
    EXPECT_EQ(app.sentBytes.load(), 25000);
}

INSTANTIATE_TEST_SUITE_P(ChunksBefore, SecondPath, testing::Values(0, 1, 2));

}  // namespace
