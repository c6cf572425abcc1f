// Capture at volume: a peer on 127.0.0.1 sends a large amount of bytes of
// every value, and the stream file must hold exactly them (same size, same
// SHA-256), once with the program as a client and once as the own server.
//
//   stress_capture [megabytes]     (default 100 per mode)
//
// The program takes at most 10000 bytes a tick; at its pace of one tick per
// 50 ms, 100 MB would take about 8.7 minutes per mode. The ticks are
// therefore run back to back (the worker loop without its sleep): every
// byte still goes through the same Tick, ReceiveStep and AppendStream, so
// what the file holds is what the program would capture, only sooner.
#include <string>

#include "app/AppContext.h"
#include "bench/harness/Arguments.h"
#include "bench/harness/HarnessRun.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"

namespace {

// Lets the peer send all of its bytes and waits for the program to take
// them; false when that does not happen in time.
bool Stream(StreamSender& sender, std::uint64_t bytes, const std::string& path, int timeoutMs) {
    const bool sent = PumpUntil([&] { return sender.Finished(); }, timeoutMs);
    sender.Join();
    if (!sent || sender.Failed()) return false;
    return PumpUntil([&] { return FileSize(path) >= static_cast<long long>(bytes); }, timeoutMs);
}

void Check(const std::string& mode, const std::string& path, const StreamSender& sender, double seconds,
           std::uint64_t ticks) {
    const long long size = FileSize(path);
    const std::string fileHash = FileSha256Hex(path);
    const std::string sentHash = sender.Sha256Hex();
    const double megabytes = static_cast<double>(sender.Sent()) / 1e6;
    PrintFigure("capture_" + mode + "_bytes", static_cast<double>(size), "bytes");
    PrintFigure("capture_" + mode + "_rate", megabytes / seconds, "MB/s");
    PrintNote(mode + ": sent " + std::to_string(sender.Sent()) + " bytes, SHA-256 " + sentHash);
    PrintNote(mode + ": file " + path + " " + std::to_string(size) + " bytes, SHA-256 " + fileHash + ", " +
              std::to_string(ticks) + " ticks, " + std::to_string(seconds) + " s");
    if (size != static_cast<long long>(sender.Sent()) || fileHash != sentHash) {
        Fail(mode + ": the stream file differs from what the peer sent");
    } else {
        PrintNote(mode + ": exact");
    }
}

void CaptureAsClient(std::uint64_t bytes, int timeoutMs) {
    PeerListener listener;
    SetTarget("127.0.0.1", listener.port());
    FastWorker worker;
    const std::string before = CurrentStreamPath();
    ClickButton(app.connectButton);
    if (!PumpUntil([] { return app.active.load() != 0; }, 10000)) {
        Fail("client: the program did not connect");
        return;
    }
    PeerSocket socket = listener.Accept(5000);
    const std::string path = WaitNewStreamPath(before);
    const double start = Now();
    StreamSender sender(std::move(socket), RandomBytes(1), bytes);
    const bool taken = Stream(sender, bytes, path, timeoutMs);
    const double seconds = Now() - start;
    // The server closes: the program logs it and resets.
    sender.socket().Close();
    if (!PumpUntil([] { return app.active.load() == 0; }, 10000)) Fail("client: the close was not noticed");
    worker.Stop();
    if (!taken) Fail("client: the program did not take all bytes in time");
    Check("client", path, sender, seconds, worker.Ticks());
}

void CaptureAsServer(std::uint64_t bytes, int timeoutMs) {
    const std::uint16_t port = FreeLoopbackPort();
    SetTarget("127.0.0.1", port);
    FastWorker worker;
    const std::string before = CurrentStreamPath();
    ClickButton(app.serverButton);
    if (!PumpUntil([] { return app.active.load() != 0 && app.serverMode.load() != 0; }, 10000)) {
        Fail("server: the own server did not start");
        return;
    }
    const std::string path = WaitNewStreamPath(before);
    PeerSocket socket = PeerSocket::ConnectTo(port);
    if (!socket.valid()) {
        Fail("server: could not connect to the own server");
        return;
    }
    const double start = Now();
    StreamSender sender(std::move(socket), RandomBytes(2), bytes);
    const bool taken = Stream(sender, bytes, path, timeoutMs);
    const double seconds = Now() - start;
    // The client leaves: the server listens again with a new stream file.
    sender.socket().Close();
    if (!PumpUntil([&] { return CurrentStreamPath() != path; }, 10000))
        Fail("server: the client's leaving was not noticed");
    worker.Stop();
    ClickButton(app.connectButton);  // "Trennen"
    if (!taken) Fail("server: the program did not take all bytes in time");
    Check("server", path, sender, seconds, worker.Ticks());
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = PositiveAmount(argc, argv, 1, 100, "[megabytes]");
    const auto bytes = static_cast<std::uint64_t>(megabytes * 1e6);
    // Generous: a few MB/s would already finish well inside it.
    const int timeoutMs = static_cast<int>(megabytes * 1000 / 0.5) + 30000;
    HarnessRun run(argc, argv, static_cast<unsigned>(2 * timeoutMs / 1000 + 120), "capture at volume");
    OpenProgramWindow();
    StopProgramWorker();
    CaptureAsClient(bytes, timeoutMs);
    CaptureAsServer(bytes, timeoutMs);
    CloseProgramWindow();
    return AnyFailed() ? 1 : 0;
}
