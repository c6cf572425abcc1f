// Sending the input editor's text, followed by CR LF. The window thread never
// waits on the network: Ctrl+Return sends what goes out at once and hands the
// rest to the worker, which sends it before anything else it sends. A text
// stays at the start of the editor until it has gone out whole.
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"

namespace {

// Takes the text that went out from the editor. The editor may hold more
// than was sent by now: what was typed meanwhile stays, and a text changed
// otherwise is left as it is rather than lost. Window thread, so nothing is
// typed between the read and the rewrite.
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

bool OnWindowThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// The editor's text; false when there is no memory for it. Window thread.
bool ReadEditor(HWND editor, std::string* text) {
    try {
        const int length = GetWindowTextLengthA(editor);
        text->assign(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
        GetWindowTextA(editor, text->data(), static_cast<int>(text->size()));
        text->resize(std::strlen(text->c_str()));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Where typed text goes: the connection's socket while one is up, or none,
// so that the send fails as on a socket that is not connected. Read with
// active under the lock, so it is never a socket that is still connecting.
SOCKET SendTarget(AppContext& context) {
    std::lock_guard<std::mutex> lock(context.connectionLock);
    return context.active ? context.dataSocket : INVALID_SOCKET;
}

// What of the bytes goes out now, without waiting. The socket is
// non-blocking for this one call; the worker, which sends blocking, sends
// only under sendLock, which the caller holds.
int SendWithoutWaiting(SOCKET socket, const char* bytes, int length) {
    u_long nonBlocking = 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
    const int sent = send(socket, bytes, length, 0);
    const int error = WSAGetLastError();
    u_long blocking = 0;
    ioctlsocket(socket, FIONBIO, &blocking);
    if (sent == SOCKET_ERROR) WSASetLastError(error);
    return sent;
}

// The rest of a text, blocking. Worker, with sendLock held. False when the
// send failed: the connection has ended.
bool SendRest(PendingText& text) {
    while (text.sent < text.bytes.size()) {
        const int sent =
            send(text.socket, text.bytes.data() + text.sent, static_cast<int>(text.bytes.size() - text.sent), 0);
        if (sent == SOCKET_ERROR) return false;
        text.sent += static_cast<std::size_t>(sent);
    }
    return true;
}

void ReportSent(AppContext& context, const PendingText& text) {
    // The log shows what was sent, ending with the CR LF.
    context.AppendTransfer(text.bytes.c_str(), Sent, static_cast<std::int32_t>(text.bytes.size()));
}

// The text stays in the editor, so it can be sent again.
void ReportFailed(AppContext& context) { context.AppendLog("! Fehler beim Senden", Sent); }

// Takes the pending text serial off the queue, if it is still first there.
bool TakeFirst(AppContext& context, std::uint32_t serial, PendingText* text) {
    std::lock_guard<std::mutex> lock(context.pendingLock);
    if (context.pendingTexts.empty() || context.pendingTexts.front().serial != serial) return false;
    *text = std::move(context.pendingTexts.front());
    context.pendingTexts.pop_front();
    return true;
}

// Ctrl+Return, on the window thread: sends the pending text serial now, as
// far as it goes out without waiting. While the worker sends, or older text
// waits, the worker sends it in turn.
void SendAtOnce(AppContext& context, std::uint32_t serial) {
    std::unique_lock<std::mutex> turn(context.sendLock, std::try_to_lock);
    if (!turn.owns_lock()) return;
    PendingText* text;
    {
        std::lock_guard<std::mutex> lock(context.pendingLock);
        if (context.pendingTexts.empty() || context.pendingTexts.front().serial != serial) return;
        // Stays in place: only the holder of sendLock takes the first text.
        text = &context.pendingTexts.front();
    }
    const int sent = SendWithoutWaiting(text->socket, text->bytes.data(), static_cast<int>(text->bytes.size()));
    const bool failed = sent == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK;
    if (sent != SOCKET_ERROR) text->sent += static_cast<std::size_t>(sent);
    // What did not go out waits for the worker, and with it what follows.
    if (!failed && text->sent < text->bytes.size()) return;

    PendingText done;
    TakeFirst(context, serial, &done);
    turn.unlock();
    if (failed) {
        ReportFailed(context);
        return;
    }
    ReportSent(context, done);
    RemoveSentText(context.inputEdit, done.bytes.data(), static_cast<int>(done.textLength));
}

}  // namespace

std::uint32_t AppContext::QueueInputText() {
    std::string typed;
    if (!ReadEditor(inputEdit, &typed)) return 0;
    const SOCKET target = SendTarget(*this);
    try {
        std::lock_guard<std::mutex> lock(pendingLock);
        // The texts that wait stand at the start of the editor: only what
        // follows them is new. An editor changed otherwise is sent as it is.
        std::size_t waiting = 0;
        for (const PendingText& text : pendingTexts) {
            if (waiting + text.textLength > typed.size() ||
                typed.compare(waiting, text.textLength, text.bytes, 0, text.textLength) != 0) {
                waiting = 0;
                break;
            }
            waiting += text.textLength;
        }
        if (++pendingSerial == 0) ++pendingSerial;  // 0 says "none"
        PendingText text{pendingSerial, target, typed.substr(waiting) + "\r\n", typed.size() - waiting, 0};
        pendingTexts.push_back(std::move(text));
        return pendingSerial;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void AppContext::FinishPendingText(std::uint32_t serial, bool sentWhole) {
    PendingText done;
    if (!TakeFirst(*this, serial, &done)) return;
    if (sentWhole) RemoveSentText(inputEdit, done.bytes.data(), static_cast<int>(done.textLength));
}

std::unique_lock<std::mutex> AppContext::TakeSendTurn() {
    for (;;) {
        std::unique_lock<std::mutex> turn(sendLock);
        PendingText* text = nullptr;
        {
            std::lock_guard<std::mutex> lock(pendingLock);
            if (!pendingTexts.empty()) text = &pendingTexts.front();
        }
        if (text == nullptr) return turn;
        const bool sentWhole = SendRest(*text);
        // The first text stays in place until its end is reported: the
        // window thread takes only its own text, and only when it is first.
        turn.unlock();
        if (sentWhole) {
            ReportSent(*this, *text);
        } else {
            ReportFailed(*this);
        }
        const std::uint32_t serial = text->serial;
        // The window thread takes the text off the editor and the queue in
        // one step; without the editor (the program ends) it only leaves the
        // queue.
        if (SendMessageA(inputEdit, UM_INPUT_SENT, serial, sentWhole ? 1 : 0) == 0) {
            PendingText gone;
            TakeFirst(*this, serial, &gone);
        }
    }
}

void AppContext::SendPendingInput() { TakeSendTurn(); }

void AppContext::SendInput() {
    if (!OnWindowThread(inputEdit)) {
        // "Senden": the window thread takes the text in one step; it goes
        // out here, after what waits already.
        if (SendMessageA(inputEdit, UM_TAKE_INPUT, 0, 0) == 0) ReportFailed(*this);
        SendPendingInput();
        return;
    }
    const std::uint32_t serial = QueueInputText();
    if (serial == 0) {
        // No memory for it: the text stays in the editor.
        ReportFailed(*this);
        return;
    }
    SendAtOnce(*this, serial);
}
