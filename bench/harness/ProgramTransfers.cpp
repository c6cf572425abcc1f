#include "bench/harness/ProgramTransfers.h"

#include <fstream>
#include <thread>

#include <QCryptographicHash>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"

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

bool ConnectProgram(PeerListener& listener, PeerSocket* accepted, std::string* streamPath) {
    const std::string before = CurrentStreamPath();
    SetTarget("127.0.0.1", listener.port());
    ClickButton(app.connectButton);
    if (!PumpUntil([] { return app.active.load() != 0; }, 10000)) return false;
    *accepted = listener.Accept(5000);
    if (streamPath) *streamPath = WaitNewStreamPath(before);
    return accepted->valid();
}

void DisconnectProgram() {
    if (app.active) ClickButton(app.connectButton);
    PumpUntil([] { return app.active.load() == 0; }, 5000);
}

double SendFileThroughProgram(std::size_t bytes) {
    std::string file(bytes, '\0');
    TextLines(11)(file.data(), file.size());
    {
        std::ofstream out("send.txt", std::ios::binary);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    PeerListener listener;
    PeerSocket socket;
    if (!ConnectProgram(listener, &socket)) {
        Fail("file send: the program did not connect to the peer");
        return 0;
    }
    StreamReader reader(std::move(socket));
    static const char kPath[] = "send.txt";
    SendMessageA(app.mainWindow, UM_SEND_FILE, reinterpret_cast<WPARAM>(kPath), 0);
    const int timeoutMs = static_cast<int>(static_cast<double>(bytes) / kDesignBytesPerSecond * 1000 * 2) + 10000;
    const bool complete = PumpUntil([&] { return reader.Received() >= bytes; }, timeoutMs);
    Pump(100);
    reader.Stop();
    reader.Join();
    DisconnectProgram();
    if (!complete) {
        Fail("file send: the peer received " + std::to_string(reader.Received()) + " of " + std::to_string(bytes) +
             " bytes");
        return 0;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(file.data(), static_cast<qsizetype>(file.size())));
    if (reader.Sha256Hex() != hash.result().toHex().toStdString()) {
        Fail("file send: the peer received other bytes");
        return 0;
    }
    // The first chunk marks the start: the bytes behind it took the time
    // between the first and the last arrival.
    const double seconds = reader.LastByteAt() - reader.FirstByteAt();
    PrintNote("file send: " + std::to_string(reader.Received()) + " bytes in " + std::to_string(seconds) +
              " s after the first chunk, log at " + std::to_string(app.logSpans.GetCount()) + " pieces");
    return static_cast<double>(reader.Received() - 10000) / seconds;
}
