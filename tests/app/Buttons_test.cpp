#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/AppContext.h"
#include "tests/support/TestControls.h"
#include "tests/support/Desktop.h"
#include "tests/support/WorkerCall.h"

namespace {

const std::set<std::string> kConnectionControls = {"inputEdit",     "sendButton",    "statusGroup", "serverNameLabel",
                                                   "portInfoLabel", "receivedLabel", "sentLabel"};

void ExpectOnlyConnectionControls(const TestControls& controls, bool enabled) {
    for (const auto& named : controls.All()) {
        const bool isConnectionControl = kConnectionControls.count(named.name) > 0;
        const bool expected = isConnectionControl ? enabled : true;
        EXPECT_EQ(IsWindowEnabled(named.control) != 0, expected) << named.name;
    }
}

TEST(EnableConnectionControls, SwitchesExactlyTheSevenConnectionControls) {
    TestControls controls;
    app.EnableConnectionControls(0);
    ExpectOnlyConnectionControls(controls, false);
    app.EnableConnectionControls(1);
    ExpectOnlyConnectionControls(controls, true);
}

TEST(EnableConnectionControls, WorksFromTheWorker) {
    TestControls controls;
    ASSERT_TRUE(RunAsWorker([] { app.EnableConnectionControls(0); }));
    ExpectOnlyConnectionControls(controls, false);
}

// The seven are switched one after another in their fixed order: seen from
// each control's own procedure, the WM_ENABLE messages come in that order.
std::vector<std::string>* enableOrder = nullptr;
std::vector<std::pair<HWND, WNDPROC>>* previousProcs = nullptr;

const char* NameOf(const TestControls& controls, HWND window) {
    for (const auto& named : controls.All())
        if (named.control == window) return named.name;
    return "?";
}

const TestControls* recordedControls = nullptr;

LRESULT CALLBACK RecordEnable(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENABLE) enableOrder->push_back(NameOf(*recordedControls, window));
    for (const auto& [control, procedure] : *previousProcs)
        if (control == window) return CallWindowProcA(procedure, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(EnableConnectionControls, SwitchesTheSevenInTheirOrder) {
    TestControls controls;
    std::vector<std::string> order;
    std::vector<std::pair<HWND, WNDPROC>> procs;
    enableOrder = &order;
    previousProcs = &procs;
    recordedControls = &controls;
    for (const auto& named : controls.All()) {
        procs.emplace_back(named.control, reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                                              named.control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordEnable))));
    }
    app.EnableConnectionControls(0);
    const std::vector<std::string> expected = {"inputEdit",     "sendButton",    "statusGroup", "serverNameLabel",
                                               "portInfoLabel", "receivedLabel", "sentLabel"};
    EXPECT_EQ(order, expected);
    for (const auto& [control, procedure] : procs)
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

struct ButtonCase {
    const char* name;
    void (AppContext::*press)();
    SharedFlag AppContext::*request;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

const ButtonCase kButtons[] = {
    {"Connect", &AppContext::OnConnectButton, &AppContext::connectRequested},
    {"Server", &AppContext::OnServerButton, &AppContext::serverRequested},
};

class ConnectionButton : public testing::TestWithParam<ButtonCase> {
protected:
    TestControls controls;
};

TEST_P(ConnectionButton, WhileIdleRaisesItsRequestOnly) {
    const ButtonCase& c = GetParam();
    const SOCKET dataSocket = app.dataSocket;
    (app.*c.press)();
    (app.*c.press)();
    EXPECT_EQ((app.*c.request).load(), 1);
    EXPECT_EQ(app.connectRequested + app.serverRequested + app.sendRequested, 1);
    EXPECT_EQ(app.dataSocket, dataSocket) << "no disconnect while idle";
}

TEST_P(ConnectionButton, WhileUpDisconnectsAtOnceAndRaisesNothing) {
    const ButtonCase& c = GetParam();
    controls.SetServerConnectionUp();
    app.peerAccepted = 1;
    app.receivedBytes = 12;
    app.sentBytes = 34;
    SetWindowTextA(app.receivedLabel, "empfangene Bytes : 12");
    const SOCKET dataSocket = app.dataSocket;

    (app.*c.press)();

    EXPECT_EQ(app.connectRequested + app.serverRequested + app.sendRequested, 0);
    EXPECT_EQ(app.active.load(), 0);
    EXPECT_EQ(app.serverMode.load(), 0);
    EXPECT_EQ(app.fileSendActive.load(), 0);
    EXPECT_NE(app.dataSocket, dataSocket) << "a fresh data socket";
    EXPECT_NE(app.listenSocket, SOCKET{0});
    EXPECT_EQ(WindowText(app.connectButton), "Verbinden");
    EXPECT_EQ(WindowText(app.statusGroup), "Status : keine Verbindung");
    ExpectOnlyConnectionControls(controls, false);
    // Left as they were.
    EXPECT_EQ(app.peerAccepted.load(), 1);
    EXPECT_EQ(app.receivedBytes.load(), 12);
    EXPECT_EQ(app.sentBytes.load(), 34);
    EXPECT_EQ(WindowText(app.receivedLabel), "empfangene Bytes : 12");
}

INSTANTIATE_TEST_SUITE_P(Table, ConnectionButton, testing::ValuesIn(kButtons),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(SendButton, RaisesTheSendRequestAsALevel) {
    app.OnSendButton();
    app.OnSendButton();
    EXPECT_EQ(app.sendRequested.load(), 1);
    EXPECT_EQ(app.connectRequested + app.serverRequested, 0);
}

}  // namespace
