// Socket handles: values of the layer, never 0 and never reused, so that
// closing a value that holds no socket touches nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/platform/socket_test_support.h"
#include "tests/support/WorkerCall.h"

namespace {

// As the application object does: sockets from a constructor that runs
// during static initialisation, before main.
struct StartedBeforeMain {
    StartedBeforeMain() {
        WSADATA data;
        startResult = WSAStartup(MAKEWORD(2, 0), &data);
        handle = socket(AF_INET, SOCK_STREAM, 0);
    }
    int startResult;
    SOCKET handle;
};
StartedBeforeMain startedBeforeMain;

using SocketHandles = SocketsTest;

TEST_F(SocketHandles, SocketsWorkFromStaticInitialisation) {
    EXPECT_EQ(startedBeforeMain.startResult, 0);
    ASSERT_NE(startedBeforeMain.handle, INVALID_SOCKET);
    EXPECT_EQ(BindTo(startedBeforeMain.handle, 0), 0);
    EXPECT_EQ(listen(startedBeforeMain.handle, 1), 0);
}

TEST_F(SocketHandles, ClosingZeroLeavesDescriptorZeroOpen) {
    // Descriptor 0 is standard input on POSIX; CI has none, so the test puts
    // a file of its own there.
    int file = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    ASSERT_EQ(dup2(file, 0), 0);
    struct stat before;
    ASSERT_EQ(fstat(0, &before), 0);

    EXPECT_EQ(closesocket(0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);

    struct stat after;
    ASSERT_EQ(fstat(0, &after), 0) << "descriptor 0 was closed";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_dev, before.st_dev);
    close(file);
}

TEST_F(SocketHandles, ValuesThatHoldNoSocketFailWithNotASocket) {
    SOCKET closed = socket(AF_INET, SOCK_STREAM, 0);
    closesocket(closed);
    const SOCKET values[] = {0, 1, 2, 12345, INVALID_SOCKET, closed};
    char byte = 'x';
    for (SOCKET value : values) {
        SCOPED_TRACE(value);
        WSASetLastError(0);
        EXPECT_EQ(closesocket(value), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
        WSASetLastError(0);
        EXPECT_EQ(send(value, &byte, 1, 0), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
        WSASetLastError(0);
        EXPECT_EQ(listen(value, 1), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
        WSASetLastError(0);
        EXPECT_FALSE(IsReadable(value));
        EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    }
}

TEST_F(SocketHandles, DoubleCloseIsHarmlessAndSparesANewerSocket) {
    SOCKET first = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(closesocket(first), 0);
    // The newer sockets' descriptors are likely to reuse the first one's
    // number; its handle must not reach them.
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    ASSERT_NE(connection.server, INVALID_SOCKET);

    EXPECT_EQ(closesocket(first), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);

    EXPECT_EQ(send(connection.client, "ping", 4, 0), 4);
    char buffer[8];
    EXPECT_EQ(recv(connection.server, buffer, sizeof buffer, 0), 4);
    EXPECT_NE(ConnectThrough(listener).server, INVALID_SOCKET) << "the listener still accepts";
}

TEST_F(SocketHandles, HandlesAreNeverZeroAndNeverReused) {
    std::set<SOCKET> seen;
    for (int i = 0; i < 200; ++i) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_NE(s, INVALID_SOCKET);
        EXPECT_NE(s, 0u);
        EXPECT_TRUE(seen.insert(s).second) << "handle " << s << " handed out twice";
        if (i % 2 == 0) closesocket(s);
    }
}

TEST_F(SocketHandles, DescriptorsAreNotInheritedByStartedPrograms) {
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    ASSERT_NE(connection.server, INVALID_SOCKET);
    int checked = 0;
    DIR* descriptors = opendir("/proc/self/fd");
    ASSERT_NE(descriptors, nullptr);
    while (dirent* item = readdir(descriptors)) {
        std::string link(256, '\0');
        std::string path = std::string("/proc/self/fd/") + item->d_name;
        ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length <= 0) continue;
        link.resize(static_cast<std::size_t>(length));
        if (link.rfind("socket:", 0) != 0 && link.find("eventfd") == std::string::npos) continue;
        int descriptor = std::stoi(item->d_name);
        EXPECT_TRUE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC) << link;
        ++checked;
    }
    closedir(descriptors);
    EXPECT_GE(checked, 3);
}

TEST(SocketStartup, CallsFailUntilStartedAndStartupReportsTheVersion) {
    // The static object above started sockets once already; take it back.
    WSACleanup();
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 0), nullptr), WSAEFAULT);
    EXPECT_EQ(WSAStartup(MAKEWORD(0, 0), &data), WSAVERNOTSUPPORTED);
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
    EXPECT_NE(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSACleanup(), 0);
}

TEST(SocketStartup, TheLastCleanupClosesOpenSocketsAndWakesCallsInThem) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);  // the second start
    Listener listener = ListenOnLoopback();
    Connection connection = ConnectThrough(listener);
    ASSERT_NE(connection.server, INVALID_SOCKET);

    int received = 0, error = 0;
    pid_t receiver = 0;
    std::atomic<bool> started{false};
    WorkerCall thread([&] {
        receiver = gettid();
        started = true;
        char buffer[16];
        received = recv(connection.server, buffer, sizeof buffer, 0);
        error = WSAGetLastError();
    });
    while (!started) std::this_thread::yield();
    ASSERT_TRUE(WaitUntilBlocked(receiver));

    WSACleanup();
    EXPECT_EQ(listen(listener.handle, 10), 0) << "one start is left";
    EXPECT_TRUE(WaitUntilBlocked(receiver));
    WSACleanup();
    ASSERT_TRUE(thread.Wait()) << "the last cleanup did not wake the blocked receive";
    EXPECT_EQ(received, SOCKET_ERROR);
    EXPECT_EQ(error, WSAEINTR);

    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    EXPECT_EQ(closesocket(connection.client), SOCKET_ERROR) << "closed by the cleanup";
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    WSACleanup();
}

TEST(SocketErrors, TheLastErrorBelongsToTheCallingThread) {
    WSASetLastError(WSAECONNRESET);
    int seenByOther = -1;
    std::thread other([&] {
        seenByOther = WSAGetLastError();
        WSASetLastError(WSAETIMEDOUT);
    });
    other.join();
    EXPECT_EQ(seenByOther, 0);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

}  // namespace
