// Slow and hostile peers on 127.0.0.1:
// - a peer that stops reading while a file is being sent: the worker blocks
//   in its send; "Trennen" must still work at once and free the worker;
// - peers that connect and send nothing, to the own server and as the
//   server the program connects to: the program stays idle and responsive;
// - a flood of connection attempts against the own server: nothing breaks,
//   no descriptor is lost, and a normal client is captured exactly after it.
//
//   stress_hostile [flood attempts]     (default 2000)
#include <unistd.h>

#include <atomic>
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

constexpr double kQuietSeconds = 3.0;

bool ConnectTo(PeerListener& listener) {
    SetTarget("127.0.0.1", listener.port());
    return ClickButton(app.connectButton) &&
           PumpUntil([] { return StatusCaption() == "Status : Verbindung aufgebaut"; }, 10000) &&
           PumpUntil([] { return IsWindowEnabled(app.connectButton) != FALSE; }, 10000);
}

bool StartOwnServer(std::uint16_t port) {
    SetTarget("127.0.0.1", port);
    return ClickButton(app.serverButton) &&
           PumpUntil([] { return StatusCaption() == "Status : Server läuft"; }, 10000) &&
           PumpUntil([] { return IsWindowEnabled(app.serverButton) != FALSE; }, 10000);
}

// "Trennen"; the time the click took on the window thread, in seconds, or
// a negative value when the program was still up afterwards.
double PressDisconnect() {
    const double start = Now();
    ClickButton(app.connectButton);
    const double took = Now() - start;
    return app.active ? -1 : took;
}

void WriteFile(const std::string& name, std::size_t size) {
    std::string bytes(size, '\0');
    RandomBytes(5)(bytes.data(), bytes.size());
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void StalledReader() {
    // Ticks back to back, so that the socket buffers fill in moments.
    StopProgramWorker();
    FastWorker worker;
    PeerListener listener(0, 16, 4096);
    if (!ConnectTo(listener)) {
        Fail("stalled reader: the program did not connect");
        return;
    }
    PeerSocket peer = listener.Accept(5000);  // and never read from
    WriteFile("large.bin", 64'000'000);
    static const char kPath[] = "large.bin";
    SendMessageA(app.mainWindow, UM_SEND_FILE, reinterpret_cast<WPARAM>(kPath), 0);
    if (!PumpUntil([&] { return worker.CurrentTickSeconds() > 1.0; }, 60000)) {
        Fail("stalled reader: the worker's send never blocked (sent " + std::to_string(app.sentBytes.load()) + ")");
        return;
    }
    const std::int32_t sentBeforeBlock = app.sentBytes;
    const std::uint64_t ticks = worker.Ticks();
    const double pressedAt = Now();
    const double click = PressDisconnect();
    const bool freed = PumpUntil([&] { return worker.Ticks() > ticks; }, 5000);
    const double released = Now() - pressedAt;
    PrintFigure("stalled_reader_trennen_click", click * 1000, "ms");
    PrintFigure("stalled_reader_worker_freed", released * 1000, "ms");
    PrintNote("stalled reader: the send blocked after " + std::to_string(sentBeforeBlock) +
              " bytes; status afterwards \"" + StatusCaption() + "\"");
    if (click < 0 || click > 0.5) Fail("stalled reader: \"Trennen\" did not disconnect at once");
    if (!freed || released > 1.0) Fail("stalled reader: the blocked worker was not freed by \"Trennen\"");
    if (app.fileSendActive) Fail("stalled reader: the file send is still active");
    // The program works on: a new connection is served.
    PeerListener next;
    if (!ConnectTo(next)) Fail("stalled reader: no new connection after \"Trennen\"");
    PressDisconnect();
    worker.Stop();
    StartProgramWorker();
    std::filesystem::remove("large.bin");
}

// The program up with a peer that says nothing: no CPU of note, the window
// thread free, "Trennen" at once.
void CheckQuiet(const std::string& what, PeerSocket& peer) {
    const std::int32_t pieces = app.logSpans.GetCount();
    const double cpu0 = ProcessCpuSeconds(getpid());
    TakeLongestPumpStall();
    Pump(static_cast<int>(kQuietSeconds * 1000));
    const double cpuPercent = (ProcessCpuSeconds(getpid()) - cpu0) / kQuietSeconds * 100;
    const double stall = TakeLongestPumpStall();
    const double click = PressDisconnect();
    const bool closed = peer.WaitClosedByOther(2000);
    PrintFigure("silent_" + what + "_cpu", cpuPercent, "%");
    PrintFigure("silent_" + what + "_longest_stall", stall * 1000, "ms");
    PrintFigure("silent_" + what + "_trennen_click", click * 1000, "ms");
    if (app.receivedBytes != 0) Fail("silent " + what + ": bytes counted that nobody sent");
    if (app.logSpans.GetCount() != pieces + 0) Fail("silent " + what + ": the log grew while nothing came");
    if (cpuPercent > 5) Fail("silent " + what + ": the program busy while nothing happens");
    if (click < 0 || click > 0.5 || !closed)
        Fail("silent " + what + ": \"Trennen\" did not end the connection at once");
}

void SilentPeers() {
    const std::uint16_t port = FreeLoopbackPort();
    if (!StartOwnServer(port)) {
        Fail("silent client: the own server did not start");
        return;
    }
    PeerSocket client = PeerSocket::ConnectTo(port);
    if (!client.valid() || !PumpUntil([] { return app.peerAccepted.load() != 0; }, 5000)) {
        Fail("silent client: the own server did not accept");
        return;
    }
    Pump(200);
    CheckQuiet("client", client);

    PeerListener listener;
    if (!ConnectTo(listener)) {
        Fail("silent server: the program did not connect");
        return;
    }
    PeerSocket server = listener.Accept(5000);
    Pump(200);
    CheckQuiet("server", server);
}

struct FloodCounts {
    std::atomic<int> connected{0};
    std::atomic<int> refused{0};
    std::atomic<int> timedOut{0};
};

// One attempt: connect without waiting long, then close, or send a little
// and close, or (with resets) reset - whatever the dice say.
void FloodAttempt(std::uint16_t port, bool resets, std::mt19937& dice, FloodCounts& counts) {
    const auto leave = static_cast<QuickLeave>(dice() % (resets ? 3 : 2));
    switch (ConnectAndLeave(port, 200, leave)) {
        case QuickOutcome::Connected: counts.connected++; break;
        case QuickOutcome::Refused: counts.refused++; break;
        case QuickOutcome::TimedOut: counts.timedOut++; break;
    }
}

// Runs the flood against port from 8 threads while the window thread goes
// on; returns false when the own server did not survive it as designed.
bool RunFlood(const std::string& name, std::uint16_t port, int attempts, bool resets) {
    const std::int32_t counterBefore = app.streamCounter;
    FloodCounts counts;
    constexpr int kThreads = 8;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    const double start = Now();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 dice(static_cast<unsigned>(t + 1));
            for (int i = t; i < attempts; i += kThreads) FloodAttempt(port, resets, dice, counts);
            finished++;
        });
    }
    TakeLongestPumpStall();
    PumpUntil([&] { return finished.load() == kThreads; }, 300000);
    const double seconds = Now() - start;
    for (std::thread& thread : threads) thread.join();
    const double stall = TakeLongestPumpStall();
    // The last flood connections are served and gone.
    Pump(1500);

    PrintFigure(name + "_attempts", attempts, "connects");
    PrintFigure(name + "_connected", counts.connected, "connects");
    PrintFigure(name + "_refused", counts.refused, "connects");
    PrintFigure(name + "_timed_out", counts.timedOut, "connects");
    PrintFigure(name + "_longest_stall", stall * 1000, "ms");
    const std::string log = WindowText(app.logView);
    PrintNote(name + ": " + std::to_string(attempts) + " attempts by " + std::to_string(kThreads) + " threads in " +
              std::to_string(seconds) + " s; " + std::to_string(app.streamCounter - counterBefore) +
              " clients served (stream files renewed); status \"" + StatusCaption() + "\"");
    if (StatusCaption() == "Status : Server läuft" && app.active) return true;
    // A client that resets makes the receive fail, and a receive error ends
    // the own server like any connection: by design, not a breakdown.
    if (resets && StatusCaption() == "Status : keine Verbindung" &&
        log.find("! Fehler beim empfangen : ") != std::string::npos) {
        PrintNote(name + ": a reset client ended the own server with a receive error, as designed");
        return true;
    }
    Fail(name + ": the own server is no longer up");
    return false;
}

// A normal client is captured exactly by the own server on port.
void CheckNormalClient(const std::string& name, std::uint16_t port) {
    PeerSocket client = PeerSocket::ConnectTo(port);
    if (!client.valid() || !PumpUntil([] { return app.peerAccepted.load() != 0; }, 5000)) {
        Fail(name + ": a normal client was not accepted after the flood");
        return;
    }
    const std::string path = CurrentStreamPath();
    StreamSender sender(std::move(client), RandomBytes(9), 1'000'000);
    PumpUntil([&] { return sender.Finished(); }, 60000);
    sender.Join();
    PumpUntil([&] { return FileSize(path) >= 1'000'000; }, 60000);
    sender.socket().Close();
    PumpUntil([&] { return CurrentStreamPath() != path; }, 10000);
    const bool exact = FileSha256Hex(path) == sender.Sha256Hex() && FileSize(path) == 1'000'000;
    PrintNote(name + ": a client after it captured " + (exact ? "exactly" : "WRONGLY") + " in " + path);
    if (!exact) Fail(name + ": the capture after the flood differs from what was sent");
}

void Flood(int attempts) {
    const int descriptorsBefore = ProgramDescriptorCount();
    const std::uint16_t port = FreeLoopbackPort();
    if (!StartOwnServer(port)) {
        Fail("flood: the own server did not start");
        return;
    }
    if (RunFlood("flood", port, attempts, false)) CheckNormalClient("flood", port);
    if (RunFlood("flood_with_resets", port, attempts, true)) {
        if (!app.active && !StartOwnServer(port)) Fail("flood with resets: the own server did not start again");
        CheckNormalClient("flood_with_resets", port);
    }
    PressDisconnect();
    Pump(200);
    const int descriptorsAfter = ProgramDescriptorCount();
    PrintFigure("flood_descriptors_before", descriptorsBefore, "fds");
    PrintFigure("flood_descriptors_after", descriptorsAfter, "fds");
    if (descriptorsAfter != descriptorsBefore) Fail("flood: descriptors lost");
}

}  // namespace

int main(int argc, char** argv) {
    const int attempts = PositiveCount(argc, argv, 1, 2000, "[flood attempts]");
    HarnessRun run(argc, argv, 540, "hostile peers");
    OpenProgramWindow();
    StalledReader();
    SilentPeers();
    Flood(attempts);
    CloseProgramWindow();
    return AnyFailed() ? 1 : 0;
}
