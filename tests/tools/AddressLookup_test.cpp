// The address lookup against web services of the test's own on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/TestWindowClass.h"
#include "tests/support/WorkerCall.h"
#include "tools/LookupEndpointForTesting.h"
#include "tools/LookupService.h"

namespace {

const std::string kRequest = "GET / HTTP/1.0\r\nHost: www.whatismyip.com\r\n\r\n";
const std::string kMarker = LOOKUP_TITLE_MARKER;
const std::string kReplyHead = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<HTML><HEAD>";

// Stands in for the lookup dialog: keeps every text the lookup shows.
std::vector<std::string> shownTexts;

LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_LOOKUP_TEXT) {
        shownTexts.emplace_back(reinterpret_cast<const char*>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateRecorder() {
    RegisterTestWindowClass("LookupTextRecorder", RecorderProc);
    return CreateWindowExA(0, "LookupTextRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class AddressLookup : public testing::Test {
protected:
    void SetUp() override {
        // Never the outside service: every lookup here goes to loopback.
        SetLookupEndpointForTesting("127.0.0.1", service.port());
        ASSERT_TRUE(service.listening());
        OpenProgramMainWindow();
        app.lookupDialog = CreateRecorder();
    }

    // "Start", as the dialog hands it to the main window.
    static void PressStart() { SendMessageA(app.mainWindow, UM_LOOKUP_START, 0, 0); }

    // Start, connect and request: returns the service's end of the exchange.
    PeerConnection StartAndAccept() {
        PressStart();
        EXPECT_TRUE(TickAsWorker());
        PeerConnection connection = service.Accept();
        EXPECT_TRUE(connection.valid());
        EXPECT_EQ(connection.ReadExactly(kRequest.size()), kRequest);
        return connection;
    }

    // Ticks until the lookup has shown one more text or has ended.
    static void TickUntilShownOrEnded() {
        const std::size_t shown = shownTexts.size();
        for (int tick = 0; tick < 200 && shownTexts.size() == shown && app.lookupActive.load(); ++tick) {
            ASSERT_TRUE(TickAsWorker());
            PumpFor(2);
        }
    }

    // A connection's stream file goes here, never into the build tree.
    TempCurrentDir directory;
    PeerListener service;
};

struct ReplyCase {
    const char* name;
    std::vector<std::string> blocks;
    // Shown after "Mit Server verbunden" and "Anfrage".
    std::vector<std::string> texts;
    bool endsWithResult;
};
void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class Reply : public AddressLookup, public testing::WithParamInterface<ReplyCase> {};

TEST_P(Reply, ShowsTheProgressAndTheAddressOfTheTitle) {
    const ReplyCase& c = GetParam();
    PeerConnection connection = StartAndAccept();
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"Mit Server verbunden", "Anfrage"}));
    for (const std::string& block : c.blocks) {
        ASSERT_TRUE(connection.SendAll(block));
        TickUntilShownOrEnded();
    }
    std::vector<std::string> expected{"Mit Server verbunden", "Anfrage"};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    EXPECT_EQ(shownTexts, expected);
    EXPECT_EQ(app.lookupActive.load(), c.endsWithResult ? 0 : 1);
    // A found address closes the lookup's connection; otherwise it waits on.
    EXPECT_EQ(connection.WaitClosedByOther(c.endsWithResult ? 5000 : 100), c.endsWithResult);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Reply,
    testing::Values(
        ReplyCase{"Normal", {kReplyHead + kMarker + " - 203.0.113.7</TITLE></HEAD>"}, {"Empfang", "203.0.113.7"}, true},
        ReplyCase{"TitleInSecondBlock",
                  {kReplyHead, "<META>" + kMarker + " - 198.51.100.2</TITLE>"},
                  {"Empfang", "Empfang", "198.51.100.2"},
                  true},
        // Only one block is scanned at a time: a marker split between two
        // blocks is not found.
        ReplyCase{"MarkerSplitBetweenBlocks",
                  {kReplyHead + "<TITLE>WhatIs", "MyIP.com - 198.51.100.2</TITLE>"},
                  {"Empfang", "Empfang"},
                  false},
        ReplyCase{"OverlongTitleIsCut",
                  {kReplyHead + kMarker + " - " + std::string(400, '7') + "</TITLE>"},
                  {"Empfang", std::string(299, '7')},
                  true},
        // A title that does not close in its block gives no address; the
        // lookup goes on with the next block.
        ReplyCase{"TitleWithoutEndThenAGoodOne",
                  {kReplyHead + kMarker + " - 203.0.113.7", kMarker + " - 203.0.113.8</TITLE>"},
                  {"Empfang", "Empfang", "203.0.113.8"},
                  true},
        ReplyCase{"TitleEndInsideTheGapThenAGoodOne",
                  {kReplyHead + kMarker + " </TITLE>", kMarker + " - 203.0.113.9</TITLE>"},
                  {"Empfang", "Empfang", "203.0.113.9"},
                  true}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(AddressLookup, ReplyWithoutTitleThenCloseEndsSilently) {
    PeerConnection connection = StartAndAccept();
    ASSERT_TRUE(connection.SendAll(kReplyHead + "<TITLE>Something else</TITLE>"));
    TickUntilShownOrEnded();
    connection.Close();
    TickUntilShownOrEnded();
    EXPECT_EQ(app.lookupActive.load(), 0);
    EXPECT_FALSE(OpenMessageBox());
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"Mit Server verbunden", "Anfrage", "Empfang"}));
}

TEST_F(AddressLookup, StartWhileWaitingBeginsAgainOnANewConnection) {
    PeerConnection first = StartAndAccept();
    PeerConnection second = StartAndAccept();
    EXPECT_TRUE(first.WaitClosedByOther());
    ASSERT_TRUE(second.SendAll(kReplyHead + kMarker + " - 192.0.2.44</TITLE>"));
    TickUntilShownOrEnded();
    EXPECT_EQ(shownTexts.back(), "192.0.2.44");
    EXPECT_EQ(app.lookupActive.load(), 0);
}

TEST_F(AddressLookup, ResetByTheServiceIsReported) {
    PeerConnection connection = StartAndAccept();
    connection.Reset();
    WorkerCall tick([] {
        for (int i = 0; i < 200 && app.lookupActive.load(); ++i) {
            app.LookupStep();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    SeenMessageBox box;
    ASSERT_TRUE(WaitForMessageBox(&box)) << "no message box within 5 s";
    EXPECT_EQ(box.text, "Fehler beim Empfangen der Daten");
    EXPECT_EQ(box.title, "Internet-IP-Adresse");
    EXPECT_TRUE(AnswerMessageBox(IDOK));
    ASSERT_TRUE(tick.Wait());
    EXPECT_EQ(app.lookupActive.load(), 0);
}

TEST_F(AddressLookup, NothingListeningIsReportedOnceAndALaterStartWorks) {
    SetLookupEndpointForTesting("127.0.0.1", FreeLoopbackPort());
    PressStart();
    {
        WorkerCall tick([] { app.Tick(); });
        SeenMessageBox box;
        ASSERT_TRUE(WaitForMessageBox(&box)) << "no message box within 5 s";
        EXPECT_EQ(box.text, "Fehler beim Verbinden zum Server");
        EXPECT_EQ(box.title, "Internet-IP-Adresse");
        EXPECT_EQ(MessageBoxButtonCount(), 1);
        EXPECT_TRUE(AnswerMessageBox(IDOK));
        ASSERT_TRUE(tick.Wait());
    }
    EXPECT_EQ(app.lookupActive.load(), 0);
    ASSERT_TRUE(TickAsWorker());
    EXPECT_FALSE(OpenMessageBox());
    EXPECT_TRUE(shownTexts.empty());

    SetLookupEndpointForTesting("127.0.0.1", service.port());
    PeerConnection connection = StartAndAccept();
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"Mit Server verbunden", "Anfrage"}));
}

// A "Start" pressed while the worker is held by the message box is not lost.
TEST_F(AddressLookup, StartDuringTheMessageBoxIsServedAfterwards) {
    SetLookupEndpointForTesting("127.0.0.1", FreeLoopbackPort());
    PressStart();
    WorkerCall tick([] { app.Tick(); });
    ASSERT_TRUE(WaitForMessageBox()) << "no message box within 5 s";
    SetLookupEndpointForTesting("127.0.0.1", service.port());
    PressStart();
    EXPECT_TRUE(AnswerMessageBox(IDOK));
    ASSERT_TRUE(tick.Wait());
    EXPECT_EQ(app.lookupActive.load(), 1);
    ASSERT_TRUE(TickAsWorker());
    EXPECT_TRUE(service.Accept().valid());
}

// The lookup has its own socket: the connection's state stays as it was.
TEST_F(AddressLookup, LeavesTheConnectionAlone) {
    PeerListener server;
    ASSERT_TRUE(ConnectThroughButton(server.port()));
    PeerConnection peer = server.Accept();
    const std::size_t logEntries = LogSpans().size();

    PeerConnection connection = StartAndAccept();
    ASSERT_TRUE(connection.SendAll(kReplyHead + kMarker + " - 203.0.113.7</TITLE>"));
    TickUntilShownOrEnded();
    EXPECT_EQ(shownTexts.back(), "203.0.113.7");
    EXPECT_TRUE(app.active.load());
    EXPECT_EQ(LogSpans().size(), logEntries);
    EXPECT_TRUE(peer.SendAll("still here"));
    EXPECT_FALSE(peer.WaitClosedByOther(100));
}

}  // namespace
