// The one application object: all state of Kestrune 2 and every operation on
// it. The window thread and the worker thread share it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "log/LogKind.h"
#include "log/LogSpanList.h"
#include "log/TransferPiece.h"
#include "net/PendingText.h"
#include "platform/files.h"
#include "platform/sockets.h"
#include "platform/window_system.h"

// Paths are held in arrays of the platform's path length (MAX_PATH).
inline constexpr std::size_t kPathLength = 260;

// Results of ConnectAsClient and StartServer.
enum AttemptResult : std::int32_t {
    Done = 0,
    ResolveFailed = 2,
};

// A byte flag that both threads read and write.
using SharedFlag = std::atomic<BYTE>;
// A counter that both threads read and write.
using SharedCount = std::atomic<std::int32_t>;

class AppContext {
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Application shell (app/).
    void StartNetworking();
    void Shutdown();
    void Tick();
    void OnConnectButton();
    void OnSendButton();
    void OnServerButton();
    void EnableConnectionControls(BOOL enable);
    // Ends the worker loop and waits until its running Tick is over, at
    // most timeoutMs; false when the worker has not ended by then.
    bool StopWorker(DWORD timeoutMs = INFINITE);

    // Main window (ui/).
    void CreateControls();
    bool UpdateShortcutKeys(int ctrlState, int returnState);
    bool ConsumeShortcutChar(WPARAM character);

    // Connection (net/).
    AttemptResult ConnectAsClient();
    AttemptResult StartServer();
    void AcceptStep();
    void Disconnect();
    void ReceiveStep();
    void SendInput();
    // Window thread: appends the input editor's text that is not waiting
    // already to pendingTexts; the serial it got, or 0 when there was no
    // memory for it.
    std::uint32_t QueueInputText();
    // Window thread: the end of pending text serial, sent whole or failed.
    void FinishPendingText(std::uint32_t serial, bool sentWhole);
    // Worker: sends all typed text that waits, in order, each whole.
    void SendPendingInput();
    // Worker: sends the typed text that waits, then returns holding
    // sendLock with nothing waiting: what the caller sends next follows it.
    std::unique_lock<std::mutex> TakeSendTurn();

    // Log and stream capture (log/).
    // Appends a piece to the log, which belongs to the window thread: from
    // the worker it waits until the window thread has written the piece.
    void AppendLog(const char* text, LogKind kind);
    // Adds bytes to the counter of the data's direction (Received: the
    // received bytes, any other kind: the sent ones), then appends the data
    // to the log and shows the new total in its label, both in one step on
    // the window thread.
    void AppendTransfer(const char* text, LogKind kind, std::int32_t bytes);
    // Window thread, for UM_APPEND_LOG and UM_APPEND_TRANSFER: the work of
    // the two above.
    void WriteLogPiece(const char* text, LogKind kind);
    void WriteTransfer(const TransferPiece& piece);
    void RecolorLog();
    void StartStreamFile(const char* hostName);
    void AppendStream(const char* bytes, std::int32_t count);
    void RenewStreamFile();
    void OpenStreamCopy();

    // Tools (tools/).
    void QueueFileSend(const char* path);
    void SendFileChunk();
    void StartLookup();
    void LookupStep();

    // The fields in their declared order. Who may touch each group, and
    // under which lock:
    //
    // The windows: set on the window thread at start-up, before the worker
    // runs, and never changed after, so both threads read them without a
    // lock; lookupDialog, which a lookup dialog sets when it registers, is
    // atomic. The worker's thread handle and its running flag are atomic.
    HWND mainWindow;
    HINSTANCE instance;
    // Taken by whichever ends the worker first: the worker closing its own
    // handle, or StopWorker waiting on it.
    std::atomic<HANDLE> workerThread;
    SharedFlag workerRunning;
    HWND inputEdit;
    HWND logView;
    HWND hostCaption;
    HWND hostEdit;
    HWND portCaption;
    HWND portEdit;
    HWND connectButton;
    HWND statusGroup;
    HWND serverNameLabel;
    HWND portInfoLabel;
    HWND receivedLabel;
    HWND sentLabel;
    HWND closeButton;
    HWND sendButton;
    HWND streamButton;
    HWND serverButton;
    std::atomic<HWND> lookupDialog;
    WNDPROC inputEditPrevProc;
    WNDPROC hostEditPrevProc;
    // The sockets and their polling state: dataSocket, listenSocket,
    // serverAddress, dataReadSet and connectionNumber under connectionLock;
    // lookupSocket and lookupReadSet under toolLock. pollTimeout is always
    // zero and only read.
    SOCKET dataSocket;
    SOCKET listenSocket;
    SOCKET lookupSocket;
    fd_set dataReadSet;
    fd_set lookupReadSet;
    timeval pollTimeout;
    sockaddr_in serverAddress;
    // Numbers the connections of dataSocket: a new number whenever it is
    // replaced or takes a client, so that a number, unlike a socket handle
    // (Windows hands a closed one out again at once), never names two
    // connections. Guarded by connectionLock.
    std::uint64_t connectionNumber;
    // Requests, states and counters that both threads read and write: atomics.
    // The key flags ctrlDown and returnDown: window thread only.
    SharedFlag connectRequested;
    SharedFlag sendRequested;
    SharedFlag active;
    BYTE ctrlDown;
    BYTE returnDown;
    SharedCount receivedBytes;
    SharedCount sentBytes;
    SharedFlag serverMode;
    SharedFlag serverRequested;
    SharedFlag peerAccepted;
    // The log's span records: window thread only (formattedSpans and
    // formattedEnd below with them).
    LogSpanList logSpans;
    // The file being sent: the flag and offset atomic, the path under
    // toolLock.
    SharedFlag fileSendActive;
    char fileSendPath[kPathLength];
    SharedCount fileSendOffset;
    // The stream file: its name, the counter, whether bytes were lost and the
    // file's identity, all under streamLock.
    char streamPath[kPathLength];
    std::int32_t streamCounter;
    // The current stream file lacks bytes received since it was started (it
    // could not be created, or a write failed): the next ones that can be
    // captured go into a new file. Guarded by streamLock.
    bool streamLost;
    // The file the program created as streamPath, so that the reopen by name
    // for each receive never appends to another file put at that name; unset
    // (empty) while it could not be created. Guarded by
    // streamLock.
    std::optional<FileIdentity> streamIdentity;
    // The lookup's states: atomics.
    SharedFlag lookupActive;
    SharedFlag lookupConnected;

    // The locks. Where one is taken while another is held, always in this
    // order: sendLock before pendingLock and before connectionLock (a send's
    // turn, then its text and its socket), appendLock before streamLock (an
    // append, then the file's name). No other lock is taken while one is
    // held. Only appendLock is ever held across a window call (the notices
    // that an append logs), and only sendLock across a blocking send.
    // Guards the connection's sockets and their state (dataSocket,
    // listenSocket, serverAddress, dataReadSet, connectionNumber) for short
    // socket and field work only: never held across a call into a window, a
    // blocking connect or send, or a message box.
    std::mutex connectionLock;
    // Keeps the sends on the connection apart, so typed text and file chunks
    // never interleave on the wire: held across every send on dataSocket.
    // The worker waits for it; the window thread only tries it, and hands
    // its text to the worker when it is taken.
    std::mutex sendLock;
    // Guards pendingTexts and pendingSerial; held only for work on them.
    std::mutex pendingLock;
    // Typed text not yet sent whole, oldest first. Its texts stand at the
    // start of the input editor until they are out (net/Sending.cpp).
    std::deque<PendingText> pendingTexts;
    std::uint32_t pendingSerial;
    // The texts that failed, each with its line end, as they stand at the
    // start of the input editor before the texts that still wait behind
    // them; empty once nothing waits. Window thread only.
    std::string keptInput;
    // Held by the worker while it appends to the stream file, so that the
    // exit never ends the process in the middle of an append. Only the exit
    // waits for it, and only briefly, so it may be held across the notices
    // that an append logs.
    std::timed_mutex appendLock;
    // Guards streamPath, streamCounter, streamLost and the stream file's
    // identity between the worker and the window thread's OpenStreamCopy;
    // held only for copying them.
    std::mutex streamLock;
    // Guards fileSendPath and the lookup socket; held only for field work.
    std::mutex toolLock;
    // Spans already formatted by RecolorLog; the earlier ones keep theirs.
    std::int32_t formattedSpans;
    // Sum of the lengths of the formatted spans: where the next span starts.
    std::int32_t formattedEnd;
};

// The single instance, with static storage duration.
extern AppContext app;

DWORD WINAPI WorkerThread(LPVOID parameter);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK InputEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HostEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SendFileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LookupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
