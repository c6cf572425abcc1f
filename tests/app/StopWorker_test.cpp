// Stopping the worker at the exit: the sockets it closes to wake the worker
// are not closed a second time by the reset after it, when the system may
// already have handed their handles to another socket.
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ProgramWindow.h"

namespace {

using StopWorker = ProgramWindowTest;

TEST_F(StopWorker, TheResetAfterItLeavesSocketsOpenedSinceAlone) {
    ASSERT_TRUE(app.StopWorker());
    // Opened after the stop: on Windows they take the handles just freed.
    PeerListener listener;
    ASSERT_TRUE(listener.listening());
    PeerListener second;
    ASSERT_TRUE(second.listening());
    PeerListener third;
    ASSERT_TRUE(third.listening());

    app.Disconnect();  // as the exit does after the stop

    for (const PeerListener* l : {&listener, &second, &third}) {
        PeerConnection peer = PeerConnection::ConnectTo(l->port());
        EXPECT_TRUE(peer.valid()) << "a listener opened after the stop was closed by the reset";
    }
}

}  // namespace
