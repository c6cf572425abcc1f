#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestControls.h"
#include "tests/support/WorkerCall.h"

namespace {

TEST(Disconnect, FromTheWorkerResetsStateAndControls) {
    TestControls controls;
    controls.SetServerConnectionUp();
    app.connectRequested = 1;
    SetWindowTextA(app.statusGroup, "Status : Server läuft");
    std::strcpy(app.streamPath, "0-localhost.bin");
    [[maybe_unused]] const SOCKET oldData = app.dataSocket;
    // The old socket is told apart by being bound: Windows hands a closed
    // socket's handle out again at once, so the new one may have its number.
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(bind(app.dataSocket, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback), 0);

    ASSERT_TRUE(RunAsWorker([] { app.Disconnect(); }));

    EXPECT_EQ(app.active.load(), 0);
    EXPECT_EQ(app.serverMode.load(), 0);
    EXPECT_EQ(app.fileSendActive.load(), 0);
    EXPECT_EQ(app.connectRequested.load(), 1) << "requests are left alone";
    EXPECT_STREQ(app.streamPath, "0-localhost.bin");
#ifndef _WIN32
    EXPECT_NE(app.dataSocket, oldData);
#endif
    sockaddr_in now{};
    int length = sizeof now;
    EXPECT_TRUE(getsockname(app.dataSocket, reinterpret_cast<sockaddr*>(&now), &length) != 0 || now.sin_port == 0)
        << "the old socket is still held";
    EXPECT_NE(app.listenSocket, SOCKET{0});
    EXPECT_EQ(WindowText(app.connectButton), "Verbinden");
    EXPECT_EQ(WindowText(app.statusGroup), "Status : keine Verbindung");
    EXPECT_FALSE(IsWindowEnabled(app.sendButton));
    EXPECT_TRUE(IsWindowEnabled(app.connectButton));
}

TEST(Disconnect, WakesABlockedReceiveOnTheOldSocket) {
    TestControls controls;
    PeerListener listener;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener.port());
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(connect(app.dataSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    PeerConnection peer = listener.Accept();
    ASSERT_TRUE(peer.valid());

    SOCKET copy;
    {
        std::lock_guard<std::mutex> lock(app.connectionLock);
        copy = app.dataSocket;
    }
    std::atomic<int> result{1};
    std::thread worker([&] {
        char buffer[16];
        result = recv(copy, buffer, sizeof buffer, 0);
    });
    PumpFor(100);
    app.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return result.load() != 1; }));
    worker.join();
    EXPECT_EQ(result.load(), SOCKET_ERROR);
    EXPECT_TRUE(peer.WaitClosedByOther()) << "the peer sees the connection closed";
}

}  // namespace
