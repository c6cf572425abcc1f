// The text copy of the current stream file, "tempstream.txt" in the current
// directory, handed to the shell to show.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "app/AppContext.h"
#include "log/StreamPath.h"
#include "log/StreamTextCopy.h"
#include "platform/files.h"

namespace {

constexpr const char kCopyName[] = "tempstream.txt";
// The copy is read in blocks that stay in the processor's cache, and its
// output gathered and written in larger pieces: a write into the page cache
// costs per call as well as per byte.
constexpr std::size_t kCopyBlock = 64 * 1024;
constexpr std::size_t kCopyWrite = 1024 * 1024;

void ShowCopyError(HWND owner) {
    MessageBoxA(owner, "Beim Öffnen der temporären Streamdatei ist ein Fehler aufgetreten", "Fehler", MB_OK);
}

// The copy is on disk, but the shell started nothing to show it (no program
// for text files, or a broken one): said instead of nothing happening.
void ShowCopyNotOpened(HWND owner) {
    MessageBoxA(owner,
                "Die temporäre Streamdatei tempstream.txt wurde geschrieben, aber kein Programm zum Anzeigen "
                "konnte gestartet werden",
                "Fehler", MB_OK);
}

// Writes the text copy of stream (at most size bytes of it) to copy, block
// by block. False when reading or writing fails.
bool WriteTextCopy(std::FILE* stream, std::int64_t size, std::FILE* copy) {
    std::unique_ptr<char[]> in(new (std::nothrow) char[kCopyBlock]);
    std::unique_ptr<char[]> out(new (std::nothrow) char[kCopyWrite + StreamTextCopy::MaxOutput(kCopyBlock)]);
    if (!in || !out) return false;
    StreamTextCopy converter;
    std::size_t gathered = 0;
    std::int64_t left = size;
    while (left > 0 && !converter.Finished()) {
        const std::size_t want =
            left < static_cast<std::int64_t>(kCopyBlock) ? static_cast<std::size_t>(left) : kCopyBlock;
        const std::size_t got = std::fread(in.get(), 1, want, stream);
        if (got == 0) {
            if (std::ferror(stream)) return false;
            break;
        }
        left -= static_cast<std::int64_t>(got);
        gathered += converter.Convert(in.get(), got, out.get() + gathered);
        if (gathered >= kCopyWrite) {
            if (std::fwrite(out.get(), 1, gathered, copy) != gathered) return false;
            gathered = 0;
        }
    }
    return std::fwrite(out.get(), 1, gathered, copy) == gathered;
}

}  // namespace

void AppContext::OpenStreamCopy() {
    char path[kPathLength];
    std::optional<FileIdentity> identity;
    CopyStreamPath(*this, path, &identity);
    // Never a link put in its place, never a FIFO that would hold the window;
    // and only the file the program created: another put at its name is not
    // what was received.
    std::FILE* stream = path[0] && identity ? OpenFileToRead(path, false) : nullptr;
    FileIdentity atName{};
    if (stream && !(IdentityOfOpenFile(stream, &atName) && atName == *identity)) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!stream) {
        ShowCopyError(mainWindow);
        return;
    }
    // The copy holds what the file held when it was opened, even while the
    // worker goes on appending to it. Measured in 64 bits: ftell's long is 32
    // bits on Windows, too small for a stream file of 2 GiB.
    const std::int64_t size = SizeOfOpenFile(stream);
    if (size < 0) {
        std::fclose(stream);
        ShowCopyError(mainWindow);
        return;
    }
    // Written into a file created anew, for the owner only and never
    // executable: what stands at the name (an earlier copy, a planted link) is
    // removed, never followed, never written through; anything else there (a
    // FIFO, a directory) is left alone and the copy is not made.
    std::FILE* copy = RemoveFileOrLink(kCopyName) ? CreateNewFile(kCopyName, true) : nullptr;
    if (!copy) {
        std::fclose(stream);
        ShowCopyError(mainWindow);
        return;
    }
    bool written = WriteTextCopy(stream, size, copy);
    std::fclose(stream);
    if (std::fclose(copy) != 0) written = false;
    // A copy that could not be written whole is not shown as if it were.
    if (!written) {
        ShowCopyError(mainWindow);
        return;
    }
    // A result of 32 or less: the shell could not open it.
    HINSTANCE opened = ShellExecuteA(mainWindow, "open", kCopyName, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(opened) <= 32) ShowCopyNotOpened(mainWindow);
}
