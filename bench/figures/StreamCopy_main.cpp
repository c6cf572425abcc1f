// The text copy of a large stream file ("Streamdatei öffnen"): MB/s of
// OpenStreamCopy for 10 MB and 100 MB stream files and the memory it adds
// at its peak, which must not grow with the file. The shell's opener is a
// recording script on PATH, so no viewer starts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "bench/harness/HarnessRun.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"
#include "bench/harness/StreamPeer.h"
#include "platform/qt/thread_handoff.h"

namespace {

constexpr double kMegabyte = 1e6;

// A recording stand-in for xdg-open: notes the file it was asked to open.
void InstallRecordingOpener(const std::string& directory) {
    const std::string bin = directory + "/bin";
    std::filesystem::create_directory(bin);
    const std::string opener = bin + "/xdg-open";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << directory << "/opened.log'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

// A stream file of text: lines ending in LF and in CR LF, now and then a
// lone CR or a NUL, never 0x1A. Returns the size its text copy must have.
long long WriteStreamFile(const std::string& name, long long size) {
    std::ofstream out(name, std::ios::binary);
    ByteSource lines = TextLines(static_cast<std::uint64_t>(size));
    std::vector<char> block(1 << 20);
    long long written = 0, copySize = 0;
    bool previousCr = false;
    std::uint64_t turn = 0;
    while (written < size) {
        const std::size_t length = static_cast<std::size_t>(std::min<long long>(block.size(), size - written));
        lines(block.data(), length);
        for (std::size_t i = 0; i < length; ++i) {
            // Every other line ends in a bare LF; some CRs stand alone.
            if (block[i] == '\r' && (++turn % 2 == 0)) block[i] = (turn % 7 == 0) ? '\0' : ' ';
            if (block[i] == '\n' && !previousCr) ++copySize;
            previousCr = block[i] == '\r';
            ++copySize;
        }
        out.write(block.data(), static_cast<std::streamsize>(length));
        written += static_cast<long long>(length);
    }
    return copySize;
}

void MeasureCopy(const std::string& directory, long long size) {
    const std::string name = "0-copybench" + std::to_string(size / 1000000) + ".bin";
    const long long expected = WriteStreamFile(name, size);
    {
        std::lock_guard<std::mutex> lock(app.streamLock);
        std::snprintf(app.streamPath, sizeof app.streamPath, "%s", name.c_str());
    }
    std::filesystem::remove(directory + "/opened.log");

    const std::int64_t before = ResidentKiB();
    const bool peakReset = ResetPeakResident();
    const double start = Now();
    app.OpenStreamCopy();
    const double seconds = Now() - start;
    const std::int64_t added = PeakResidentKiB() - before;

    const long long copySize = FileSize("tempstream.txt");
    if (copySize != expected) {
        Fail("stream copy of " + std::to_string(size) + " bytes: the copy holds " + std::to_string(copySize) +
             " bytes, not " + std::to_string(expected));
    }
    // The opener runs detached; give it a moment to note its call.
    const std::string log = directory + "/opened.log";
    PumpUntil([&] { return FileSize(log) > 0; }, 5000);
    std::ifstream opened(log);
    std::string line;
    std::getline(opened, line);
    if (line.find("tempstream.txt") == std::string::npos) Fail("stream copy: the shell was not asked to open it");

    const std::string megabytes = std::to_string(size / 1000000);
    PrintFigure("stream_copy_rate_" + megabytes + "MB", static_cast<double>(size) / kMegabyte / seconds, "MB/s");
    if (peakReset) {
        PrintFigure("stream_copy_peak_memory_" + megabytes + "MB", static_cast<double>(added), "KiB");
    } else {
        PrintNote("stream copy: the peak resident size cannot be reset here; no memory figure");
    }
    std::filesystem::remove(name);
    std::filesystem::remove("tempstream.txt");
}

}  // namespace

int main(int argc, char** argv) {
    HarnessRun run(argc, argv, 300, "stream copy");
    InstallRecordingOpener(run.directory());
    MeasureCopy(run.directory(), 10'000'000);
    MeasureCopy(run.directory(), 100'000'000);
    EndWindowThread();
    return AnyFailed() ? 1 : 0;
}
