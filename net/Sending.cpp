// Sending the input editor's text, followed by CR LF, on the connection it
// was typed for. The window thread never waits on the network: Ctrl+Return
// sends what goes out at once and hands the rest to the worker, which sends
// it before anything else it sends. A text stays at the start of the editor
// until it has gone out whole (net/SendingEditor.cpp).
#include <cstdint>
#include <mutex>
#include <new>
#include <string>

#include "app/AppContext.h"
#include "app/PrivateMessages.h"
#include "net/SendingEditor.h"

namespace {

// True when window belongs to the calling thread (the window thread).
bool IsOwnWindow(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// The connection typed text goes to: the one that is up, or none (0), so
// that the send fails as on a socket that is not connected. Read with
// active under the lock, so it is never a socket that is still connecting.
std::uint64_t CurrentConnection(AppContext& context) {
    std::lock_guard<std::mutex> lock(context.connectionLock);
    return context.active ? context.connectionNumber : 0;
}

// The socket of connection while that is the one up, else none. The caller
// holds connectionLock.
SOCKET SocketOf(const AppContext& context, std::uint64_t connection) {
    const bool up = connection != 0 && context.active && connection == context.connectionNumber;
    return up ? context.dataSocket : INVALID_SOCKET;
}

// Sends what of the rest of text goes out now, without waiting; false when
// the send failed (its connection has ended). Under connectionLock, which a
// send that does not wait may hold, so the connection cannot end and its
// handle go to another between the test and the send. The socket is
// non-blocking for this one call; the worker, which sends blocking, sends
// only under sendLock, which the caller holds.
bool SendWithoutWaiting(AppContext& context, PendingText& text) {
    std::lock_guard<std::mutex> lock(context.connectionLock);
    const SOCKET socket = SocketOf(context, text.connection);
    if (socket == INVALID_SOCKET) return false;
    u_long nonBlocking = 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
    const int sent = send(socket, text.bytes.data() + text.sent, static_cast<int>(text.bytes.size() - text.sent), 0);
    const int error = WSAGetLastError();
    u_long blocking = 0;
    ioctlsocket(socket, FIONBIO, &blocking);
    if (sent == SOCKET_ERROR) return error == WSAEWOULDBLOCK;
    text.sent += static_cast<std::size_t>(sent);
    return true;
}

// The rest of a text, blocking. Worker, with sendLock held. False when the
// send failed: the connection has ended.
bool SendRest(AppContext& context, PendingText& text) {
    while (text.sent < text.bytes.size()) {
        SOCKET socket;
        {
            std::lock_guard<std::mutex> lock(context.connectionLock);
            socket = SocketOf(context, text.connection);
        }
        // Only the worker connects: a Disconnect meanwhile leaves this
        // handle closed or on a socket that is not connected, so the send
        // fails rather than reach another connection.
        if (socket == INVALID_SOCKET) return false;
        const int sent =
            send(socket, text.bytes.data() + text.sent, static_cast<int>(text.bytes.size() - text.sent), 0);
        if (sent == SOCKET_ERROR) return false;
        text.sent += static_cast<std::size_t>(sent);
    }
    return true;
}

// The text stays in the editor, so it can be sent again.
void ReportFailed(AppContext& context) { context.AppendLog("! Fehler beim Senden", Sent); }

// How a text ended, in the log: what was sent, ending with the CR LF, or the
// failure.
void ReportEnd(AppContext& context, const PendingText& text, bool sentWhole) {
    if (!sentWhole) return ReportFailed(context);
    context.AppendTransfer(text.bytes.c_str(), Sent, static_cast<std::int32_t>(text.bytes.size()));
}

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
    const bool failed = !SendWithoutWaiting(context, *text);
    // What did not go out waits for the worker, and with it what follows.
    if (!failed && text->sent < text->bytes.size()) return;

    PendingText done;
    TakeFirst(context, serial, &done);
    turn.unlock();
    ReportEnd(context, done, !failed);
    SettleInEditor(context, done, !failed);
}

}  // namespace

std::uint32_t AppContext::QueueInputText() {
    std::string typed;
    if (!ReadEditor(inputEdit, &typed)) return 0;
    const std::uint64_t target = CurrentConnection(*this);
    try {
        std::lock_guard<std::mutex> lock(pendingLock);
        const std::size_t waiting = WaitingEnd(*this, typed);
        // An editor changed otherwise is sent as it is, the failed texts
        // kept in it too.
        if (waiting == 0) keptInput.clear();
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
    SettleInEditor(*this, done, sentWhole);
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
        const bool sentWhole = SendRest(*this, *text);
        // The first text stays in place until its end is reported: the
        // window thread takes only its own text, and only when it is first.
        turn.unlock();
        ReportEnd(*this, *text, sentWhole);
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
    if (!IsOwnWindow(inputEdit)) {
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
