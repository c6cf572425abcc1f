// Sending the input editor's text, followed by CR LF.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "app/AppContext.h"
#include "app/ByteCounters.h"

namespace {

// Room behind the text for CR LF and the terminating zero byte, with spare.
constexpr int kSendSpare = 10;

// Takes the text that went out from the editor. While the worker sends and
// logs, the window thread goes on taking keys, so the editor may hold more
// than was sent by now: what was typed meanwhile stays, and a text changed
// otherwise is left as it is rather than lost.
void RemoveSentText(HWND editor, const char* sent, int sentLength) {
    // Nothing to take for an empty text: the editor is empty or was typed
    // into meanwhile.
    if (sentLength == 0) return;
    const int length = GetWindowTextLengthA(editor);
    if (length < sentLength) return;
    std::unique_ptr<char[]> current(new (std::nothrow) char[length + 1]());
    if (!current) return;
    const int read = GetWindowTextA(editor, current.get(), length + 1);
    if (read < sentLength || std::memcmp(current.get(), sent, static_cast<std::size_t>(sentLength)) != 0) return;
    SetWindowTextA(editor, current.get() + sentLength);
}

}  // namespace

void AppContext::SendInput() {
    const int length = GetWindowTextLengthA(inputEdit);
    const int size = (length > 0 ? length : 0) + kSendSpare;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]());
    if (!buffer) {
        // The text stays in the editor, so nothing typed is lost.
        AppendLog("! Fehler beim Senden", Sent);
        return;
    }
    const int read = GetWindowTextA(inputEdit, buffer.get(), size);
    // CR LF goes directly behind the text read; the text may have changed
    // since its length was asked for, so it is measured again and capped to
    // leave room for CR LF and the zero byte.
    int end = static_cast<int>(std::strlen(buffer.get()));
    if (read >= 0 && read < end) end = read;
    if (end > size - 3) end = size - 3;
    buffer[end] = '\r';
    buffer[end + 1] = '\n';
    buffer[end + 2] = '\0';

    // The blocking send runs on a copy, without the lock: a Disconnect
    // closing the socket meanwhile makes it fail.
    SOCKET socketToSend;
    {
        std::lock_guard<std::mutex> lock(connectionLock);
        socketToSend = dataSocket;
    }
    const int sent = send(socketToSend, buffer.get(), end + 2, 0);

    if (sent == SOCKET_ERROR) {
        // The text stays in the editor, so it can be sent again.
        AppendLog("! Fehler beim Senden", Sent);
        return;
    }
    AppendLog(buffer.get(), Sent);
    CountSentBytes(*this, sent);
    RemoveSentText(inputEdit, buffer.get(), end);
}
