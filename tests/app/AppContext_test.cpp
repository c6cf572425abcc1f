#include <gtest/gtest.h>

#include <cstring>

#include "app/AppContext.h"
#include "tests/support/TestControls.h"

namespace {

TEST(AppContextStart, FieldsHoldTheirInitialValues) {
    EXPECT_EQ(app.mainWindow, nullptr);
    EXPECT_EQ(app.workerThread.load(), nullptr);
    EXPECT_EQ(app.workerRunning.load(), 0);
    EXPECT_EQ(app.inputEditPrevProc, nullptr);
    EXPECT_EQ(app.hostEditPrevProc, nullptr);
    EXPECT_NE(app.dataSocket, SOCKET{0}) << "the constructor made the first data socket";
    EXPECT_NE(app.dataSocket, INVALID_SOCKET);
    EXPECT_EQ(app.listenSocket, SOCKET{0});
    EXPECT_EQ(app.lookupSocket, SOCKET{0});
    EXPECT_EQ(app.pollTimeout.tv_sec, 0);
    EXPECT_EQ(app.pollTimeout.tv_usec, 0);
    for (const SharedFlag* flag :
         {&app.connectRequested, &app.sendRequested, &app.active, &app.serverMode, &app.serverRequested,
          &app.peerAccepted, &app.fileSendActive, &app.lookupActive, &app.lookupConnected}) {
        EXPECT_EQ(flag->load(), 0);
    }
    EXPECT_EQ(app.receivedBytes.load(), 0);
    EXPECT_EQ(app.sentBytes.load(), 0);
    EXPECT_EQ(app.fileSendOffset.load(), 0);
    EXPECT_EQ(app.logSpans.GetCount(), 0);
    EXPECT_EQ(app.streamCounter, 0);
    EXPECT_STREQ(app.streamPath, "");
    EXPECT_STREQ(app.fileSendPath, "");
}

TEST(AppContextStop, StopWorkerWithoutAWorkerReturnsAtOnce) {
    app.StopWorker();
    app.StopWorker();
    EXPECT_EQ(app.workerRunning.load(), 0);
}

LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(AppContextStop, ShutdownGivesTheEntryFieldsBackTheirProcedures) {
    TestControls controls;
    app.inputEditPrevProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(app.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    app.hostEditPrevProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(app.hostEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    ASSERT_NE(app.inputEditPrevProc, nullptr);
    ASSERT_NE(app.hostEditPrevProc, nullptr);
    app.active = 1;

    app.Shutdown();

    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(app.inputEdit, GWLP_WNDPROC)), app.inputEditPrevProc);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(app.hostEdit, GWLP_WNDPROC)), app.hostEditPrevProc);
    EXPECT_EQ(app.active.load(), 0) << "the connection was reset";
}

}  // namespace
