// The concurrency soak, built under ThreadSanitizer by script/stress: for a
// while, peers on 127.0.0.1 stream and reset at random, both as the server
// the program connects to and as clients of its own server, while the
// window thread presses "Verbinden"/"Trennen", the server button, "Senden"
// and Ctrl+Return, opens the stream copy and hands over files, and the
// worker sends them. Any report of the sanitizer fails the run (the script
// counts them), as do a crash and a thread that stops making progress.
//
//   stress_soak [seconds]     (default 120)
//
// The worker ticks with a 2 ms pause instead of 50 ms, for many more
// overlaps of the two threads in the time.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "bench/harness/Arguments.h"
#include "bench/harness/HarnessRun.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"

namespace {

constexpr double kStuckSeconds = 30.0;

std::atomic<bool> stopping{false};
std::atomic<double> windowBeat{0};

// A peer connection's life: send random bytes for a while, read what comes,
// then close or reset.
void PeerSession(PeerSocket socket, std::mt19937& dice) {
    const double until = Now() + (dice() % 400) / 1000.0;
    const bool reset = dice() % 2 == 0;
    StreamSender sender(std::move(socket), RandomBytes(dice()), 0);
    while (Now() < until && !stopping && !sender.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sender.Stop();
    sender.Join();
    // Whatever the program sent meanwhile (typed text, file chunks) is read
    // and dropped, so its sends do not stall for long.
    char buffer[65536];
    while (sender.socket().ReadSome(buffer, sizeof buffer, 0) > 0) {
    }
    if (reset) {
        sender.socket().Reset();
    } else {
        sender.socket().Close();
    }
}

// The server the program connects to.
void ServerPeer(PeerListener& listener) {
    std::mt19937 dice(11);
    while (!stopping) {
        PeerSocket socket = listener.Accept(50);
        if (socket.valid()) PeerSession(std::move(socket), dice);
    }
}

// A client that keeps trying the program's own server.
void ClientPeer(std::uint16_t port) {
    std::mt19937 dice(23);
    while (!stopping) {
        PeerSocket socket = PeerSocket::ConnectTo(port);
        if (socket.valid()) {
            PeerSession(std::move(socket), dice);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

// Ends the process when the window thread or a Tick stops making progress.
void Watch(const FastWorker& worker) {
    while (!stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double now = Now();
        if (now - windowBeat > kStuckSeconds) {
            std::printf("FAIL soak: the window thread made no progress for %.0f s (deadlock)\n", kStuckSeconds);
            std::fflush(stdout);
            std::_Exit(4);
        }
        if (worker.CurrentTickSeconds() > kStuckSeconds) {
            std::printf("FAIL soak: a Tick has run for %.0f s (deadlock)\n", kStuckSeconds);
            std::fflush(stdout);
            std::_Exit(4);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = PositiveAmount(argc, argv, 1, 120, "[seconds]");
    HarnessRun run(argc, argv, static_cast<unsigned>(seconds + 300), "concurrency soak");
    // "Streamdatei öffnen" hands the copy to a recording opener, no viewer.
    std::filesystem::create_directory("bin");
    std::ofstream("bin/xdg-open") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions("bin/xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (run.directory() + "/bin:" + std::getenv("PATH")).c_str(), 1);
    {
        std::string bytes(250'000, '\0');
        RandomBytes(3)(bytes.data(), bytes.size());
        std::ofstream("soak.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    OpenProgramWindow();
    StopProgramWorker();
    PeerListener listener;
    const std::uint16_t ownPort = FreeLoopbackPort();
    std::thread serverPeer(ServerPeer, std::ref(listener));
    std::thread clientPeer(ClientPeer, ownPort);
    windowBeat = Now();
    FastWorker worker(2000);
    std::thread watcher(Watch, std::cref(worker));

    std::mt19937 dice(7);
    std::vector<int> presses(8, 0);
    MessageBoxAnswerer answerer;
    const double until = Now() + seconds;
    // How often each action comes up: the connection buttons less often,
    // so that connections last a while between them.
    const std::vector<int> weights = {2, 2, 4, 3, 3, 1, 2, 3};
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    while (Now() < until) {
        const int action = pick(dice);
        switch (action) {
            case 0: ClickButtonNow(app.connectButton); break;
            case 1: ClickButtonNow(app.serverButton); break;
            case 2:
                SetWindowTextTo(app.inputEdit, "soak line " + std::to_string(dice() % 1000));
                PressCtrlReturn();
                break;
            case 3: ClickButtonNow(app.sendButton); break;
            case 4: {
                static const char kPath[] = "soak.bin";
                SendMessageA(app.mainWindow, UM_SEND_FILE, reinterpret_cast<WPARAM>(kPath), 0);
                break;
            }
            case 5: ClickButtonNow(app.streamButton); break;
            case 6:
                // Client mode towards the server peer, or the own server.
                SetTarget("127.0.0.1", dice() % 2 ? listener.port() : ownPort);
                break;
            default: break;  // the user does nothing for a moment
        }
        ++presses[action];
        Pump(static_cast<int>(dice() % 30));
        windowBeat = Now();
    }
    stopping = true;
    worker.Stop();
    watcher.join();
    serverPeer.join();
    clientPeer.join();
    Pump(100);
    if (app.active) ClickButton(app.connectButton);
    const int boxes = static_cast<int>(answerer.Texts().size());
    PrintFigure("soak_seconds", seconds, "s");
    PrintFigure("soak_ticks", static_cast<double>(worker.Ticks()), "ticks");
    PrintFigure("soak_log_pieces", app.logSpans.GetCount(), "pieces");
    PrintFigure("soak_message_boxes", boxes, "boxes");
    PrintNote("soak: presses: Verbinden/Trennen " + std::to_string(presses[0]) + ", server button " +
              std::to_string(presses[1]) + ", Ctrl+Return " + std::to_string(presses[2]) + ", Senden " +
              std::to_string(presses[3]) + ", file handed over " + std::to_string(presses[4]) +
              ", Streamdatei öffnen " + std::to_string(presses[5]) + ", target changed " + std::to_string(presses[6]) +
              "; message boxes answered " + std::to_string(boxes));
    CloseProgramWindow();
    return AnyFailed() ? 1 : 0;
}
