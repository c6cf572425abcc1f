// Closing the main window ends the program in order, whatever the worker is
// doing: the process ends with exit code 1, with nothing hanging or crashing
// on the way (the application object's destruction included). Each case runs
// the program's WinMain in a child process, as the program's main does, and
// closes the main window once the worker is busy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/FullBacklogListener.h"
#include "tests/support/HostResolverSeam.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ProgramStages.h"
#include "tests/support/TempCurrentDir.h"

namespace {

Stage QueueFile(std::string path) {
    return [path] {
        SendMessageA(app.mainWindow, UM_SEND_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0);
        return true;
    };
}

class ExitSequence : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    TempCurrentDir directory_;
    // The child's own directory goes below this one, and with it.
    TempDirectoryForStarted childrenDirectory_{directory_.path()};
};

TEST_F(ExitSequence, IdleProgramEndsWithExitCodeOne) {
    EXPECT_EXIT(RunProgramClosingAfter({}), testing::ExitedWithCode(1), "");
}

TEST_F(ExitSequence, EndsWhileAConnectIsUnderWay) {
    FullBacklogListener listener;
    ASSERT_TRUE(listener.full());
    EXPECT_EXIT(RunProgramClosingAfter({ConnectTo(listener.port()),
                                        // The worker is in the attempt: the buttons are off.
                                        [] { return !IsWindowEnabled(app.connectButton); }, WaitTicks(20)}),
                testing::ExitedWithCode(1), "");
}

bool ResolvesNothing(const char*, char*, std::size_t, std::uint32_t*) { return false; }

TEST_F(ExitSequence, EndsWhileTheRetryPromptIsOpen) {
    // No name resolves, and no query leaves the machine.
    SetHostResolverForTesting(ResolvesNothing);
    EXPECT_EXIT(RunProgramClosingAfter({[] {
                                            SetWindowTextA(app.hostEdit, "nirgendwo");
                                            SendMessageA(app.mainWindow, WM_COMMAND, IDC_CONNECT, 0);
                                            return true;
                                        },
                                        MessageBoxShowing("Erneut versuchen?")}),
                testing::ExitedWithCode(1), "");
}

std::atomic<bool> lookupEntered{false};

// A name lookup that never comes back, as a name server that does not answer
// leaves one; closing sockets does not reach it.
bool NeverAnswers(const char*, char*, std::size_t, std::uint32_t*) {
    lookupEntered = true;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST_F(ExitSequence, EndsWhileTheWorkerIsHeldInANameLookup) {
    SetHostResolverForTesting(NeverAnswers);
    EXPECT_EXIT(RunProgramClosingAfter({[] {
                                            SetWindowTextA(app.hostEdit, "stumm.test");
                                            SendMessageA(app.mainWindow, WM_COMMAND, IDC_CONNECT, 0);
                                            return true;
                                        },
                                        [] { return lookupEntered.load(); }}),
                testing::ExitedWithCode(1), "");
}

TEST_F(ExitSequence, EndsWhileTheWorkersMessageBoxIsOpen) {
    EXPECT_EXIT(RunWithPeer([](std::uint16_t port) {
                    return std::vector<Stage>{ConnectTo(port), Connected(), QueueFile("fehlt.bin"),
                                              MessageBoxShowing("Fehler beim Lesen der Datei")};
                }),
                testing::ExitedWithCode(1), "");
}

TEST_F(ExitSequence, EndsWhileAFileIsBeingSent) {
    {
        std::ofstream file("gross.bin", std::ios::binary);
        file << std::string(4 * 1024 * 1024, 'x');
        ASSERT_TRUE(file.good());
    }
    // The peer reads nothing, so the sends soon block.
    EXPECT_EXIT(RunWithPeer([](std::uint16_t port) {
                    return std::vector<Stage>{ConnectTo(port),        Connected(),
                                              QueueFile("gross.bin"), [] { return app.sentBytes.load() >= 30000; },
                                              WaitTicks(20),          [] { return app.fileSendActive.load() == 1; }};
                }),
                testing::ExitedWithCode(1), "");
}

TEST_F(ExitSequence, EndsWhileTypedTextWaitsForAPeerThatDoesNotRead) {
    EXPECT_EXIT(RunWithPeer(
                    [](std::uint16_t port) {
                        return std::vector<Stage>{ConnectTo(port), Connected(),
                                                  [] {
                                                      // Small buffers on the program's side too,
                                                      // then Ctrl+Return with texts of their own,
                                                      // more than the buffers take.
                                                      const int small = 4096;
                                                      setsockopt(app.dataSocket, SOL_SOCKET, SO_SNDBUF,
                                                                 reinterpret_cast<const char*>(&small), sizeof small);
                                                      for (int i = 0; i < 8; ++i) {
                                                          const std::string text(64 * 1024, static_cast<char>('a' + i));
                                                          SetWindowTextA(app.inputEdit, text.c_str());
                                                          app.SendInput();
                                                      }
                                                      return true;
                                                  },
                                                  WaitTicks(20)};
                    },
                    {}, true),
                testing::ExitedWithCode(1), "");
}

TEST_F(ExitSequence, EndsWhileDataIsBeingReceived) {
    EXPECT_EXIT(RunWithPeer(
                    [](std::uint16_t port) {
                        return std::vector<Stage>{ConnectTo(port), Connected(),
                                                  [] { return app.receivedBytes.load() >= 20000; }};
                    },
                    [](PeerConnection& peer) {
                        // Sends until the program has gone.
                        const std::string block = PatternBytes(64 * 1024);
                        while (peer.SendAll(block)) {
                        }
                    }),
                testing::ExitedWithCode(1), "");
}

}  // namespace
