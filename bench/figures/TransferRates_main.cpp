// Receive and file-send rates against the design limit of 10000 bytes per
// 50 ms worker period, measured in the program's real main window with its
// real worker loop (Tick, then Sleep(50)) and a log filled with 100,000
// pieces, so at its limit (it drops its oldest lines as it goes). The peer
// on 127.0.0.1 sends as fast as the connection takes, or reads everything
// the program sends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QCryptographicHash>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "bench/harness/HarnessRun.h"
#include "bench/harness/LogFill.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"

namespace {

constexpr double kDesignBytesPerSecond = 10000.0 / 0.050;
constexpr int kLogPieces = 100000;
constexpr double kWarmUpSeconds = 1.0;
constexpr double kReceiveSeconds = 10.0;
constexpr std::size_t kSendFileBytes = 2'000'000;
constexpr std::uint64_t kPeerLead = 32 * 1024;
constexpr int kPeerSegment = 1460;

// What one Sleep(50) of the worker really lasts.
double MeasureSleepSeconds() {
    double total = 0;
    constexpr int kRounds = 20;
    std::thread sleeper([&] {
        for (int i = 0; i < kRounds; ++i) {
            const double before = Now();
            Sleep(50);
            total += Now() - before;
        }
    });
    sleeper.join();
    return total / kRounds;
}

bool Connect(PeerListener& listener, PeerSocket* accepted, std::string* streamPath = nullptr) {
    const std::string before = CurrentStreamPath();
    SetTarget("127.0.0.1", listener.port());
    ClickButton(app.connectButton);
    if (!PumpUntil([] { return app.active.load() != 0; }, 10000)) return false;
    *accepted = listener.Accept(5000);
    if (streamPath) *streamPath = WaitNewStreamPath(before);
    return accepted->valid();
}

void Disconnect() {
    if (app.active) ClickButton(app.connectButton);
    PumpUntil([] { return app.active.load() == 0; }, 5000);
}

void MeasureReceive(double sleepSeconds) {
    PeerListener listener(0, 16, 0, kPeerSegment);
    PeerSocket socket;
    std::string path;
    if (!Connect(listener, &socket, &path)) {
        Fail("receive: the program did not connect to the peer");
        return;
    }
    // As fast as the program takes, a little ahead of it in Ethernet's
    // segments: its socket always holds more than a tick's bytes (see
    // StreamSender).
    StreamSender sender(std::move(socket), TextLines(7), 0, kPeerLead, TakenInto(path));
    Pump(static_cast<int>(kWarmUpSeconds * 1000));

    const pid_t self = getpid();
    const pid_t windowThread = CurrentThreadId();
    const long long size0 = FileSize(path);
    const double cpu0 = ProcessCpuSeconds(self);
    const double windowCpu0 = ThreadCpuSeconds(windowThread);
    const double t0 = Now();
    TakeLongestPumpStall();
    Pump(static_cast<int>(kReceiveSeconds * 1000));
    const double t1 = Now();
    const long long size1 = FileSize(path);
    const double cpu = ProcessCpuSeconds(self) - cpu0;
    const double windowCpu = ThreadCpuSeconds(windowThread) - windowCpu0;
    // The peer sends faster than the program takes, so each tick takes its
    // whole 10000 bytes (the log drops its oldest pieces, so its count of
    // pieces does not tell the ticks).
    const long long pieces = (size1 - size0) / 10000;
    const double stall = TakeLongestPumpStall();

    sender.Stop();
    sender.Join();
    Disconnect();

    const double rate = static_cast<double>(size1 - size0) / (t1 - t0);
    const double ticks = pieces > 0 ? pieces : 1;
    const double period = (t1 - t0) / ticks;
    PrintFigure("receive_rate", rate, "bytes/s");
    PrintFigure("receive_vs_design", rate / kDesignBytesPerSecond, "ratio");
    PrintFigure("receive_period", period * 1000, "ms");
    PrintFigure("receive_tick_cost", (period - sleepSeconds) * 1000, "ms");
    PrintNote("receive: " + std::to_string(size1 - size0) + " bytes in " + std::to_string(t1 - t0) + " s, " +
              std::to_string(pieces) + " ticks; CPU " + std::to_string(cpu / (t1 - t0) * 100) +
              " % of a core (window thread " + std::to_string(windowCpu / (t1 - t0) * 100) +
              " %); longest window-thread stall " + std::to_string(stall * 1000) + " ms");
    if (sender.Failed()) PrintNote("receive: the peer's sending ended early");
}

void MeasureFileSend() {
    std::string file(kSendFileBytes, '\0');
    TextLines(11)(file.data(), file.size());
    {
        std::ofstream out("send.txt", std::ios::binary);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    PeerListener listener;
    PeerSocket socket;
    if (!Connect(listener, &socket)) {
        Fail("file send: the program did not connect to the peer");
        return;
    }
    StreamReader reader(std::move(socket));
    // As the dialog's "Senden" hands the path over.
    static const char kPath[] = "send.txt";
    SendMessageA(app.mainWindow, UM_SEND_FILE, reinterpret_cast<WPARAM>(kPath), 0);
    const int timeoutMs = static_cast<int>(kSendFileBytes / kDesignBytesPerSecond * 1000 * 2) + 10000;
    const bool complete = PumpUntil([&] { return reader.Received() >= kSendFileBytes; }, timeoutMs);
    Pump(100);
    reader.Stop();
    reader.Join();
    Disconnect();
    if (!complete) {
        Fail("file send: the peer received " + std::to_string(reader.Received()) + " of " +
             std::to_string(kSendFileBytes) + " bytes");
        return;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(file.data(), static_cast<qsizetype>(file.size())));
    if (reader.Sha256Hex() != hash.result().toHex().toStdString()) Fail("file send: the peer received other bytes");

    // The first chunk marks the start: the bytes behind it took the time
    // between the first and the last arrival.
    const double seconds = reader.LastByteAt() - reader.FirstByteAt();
    const double rate = static_cast<double>(reader.Received() - 10000) / seconds;
    PrintFigure("file_send_rate", rate, "bytes/s");
    PrintFigure("file_send_vs_design", rate / kDesignBytesPerSecond, "ratio");
    PrintNote("file send: " + std::to_string(reader.Received()) + " bytes in " + std::to_string(seconds) +
              " s after the first chunk, log at " + std::to_string(app.logSpans.GetCount()) + " pieces");
}

}  // namespace

int main(int argc, char** argv) {
    HarnessRun run(argc, argv, 600, "transfer rates");
    OpenProgramWindow();
    FillLog(kLogPieces);
    const double sleepSeconds = MeasureSleepSeconds();
    PrintFigure("worker_sleep_50", sleepSeconds * 1000, "ms");
    MeasureReceive(sleepSeconds);
    MeasureFileSend();
    CloseProgramWindow();
    return AnyFailed() ? 1 : 0;
}
