// The one application object: construction, destruction and the orderly end.
#include "app/AppContext.h"

#include <chrono>
#include <cstdlib>

#include "net/FreshSocket.h"

namespace {

// How long the exit waits for the worker once its sockets are closed, and
// then for a stream append under way: the program ends within about a
// second, whatever the worker does.
constexpr DWORD kWorkerEndMs = 800;
constexpr std::chrono::milliseconds kAppendEnd{200};

}  // namespace

// Lives in zero-initialised static storage: every field not set below starts
// at zero (null handles, clear flags, empty strings, no sockets).
AppContext app;

AppContext::AppContext() {
    // logSpans starts empty by its own constructor.
    StartNetworking();
    active = 0;
    connectRequested = 0;
    sendRequested = 0;
    fileSendActive = 0;
    lookupActive = 0;
    serverMode = 0;
    streamCounter = 0;
    streamLost = false;
    pollTimeout.tv_sec = 0;
    pollTimeout.tv_usec = 0;
}

AppContext::~AppContext() {
    Shutdown();
    // logSpans goes with the object.
}

void AppContext::StartNetworking() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    dataSocket = NewTcpSocket();
}

void AppContext::Shutdown() {
    // The worker must not be inside a Tick while the sockets go.
    if (!StopWorker(kWorkerEndMs)) {
        // It is held where closing its sockets does not reach it (a name
        // lookup, a file that does not answer): the process ends without
        // it, with the program's exit code, but never in the middle of a
        // stream append. Nothing is left to do: the system closes the
        // sockets, and the stream files are closed after every append.
        static_cast<void>(appendLock.try_lock_for(kAppendEnd));
        std::_Exit(1);
    }
    Disconnect();
    WSACleanup();
    if (inputEditPrevProc) SetWindowLongPtrA(inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inputEditPrevProc));
    if (hostEditPrevProc) SetWindowLongPtrA(hostEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostEditPrevProc));
}

// Not for the worker itself. On the window thread only once it no longer
// serves the worker's window calls (after the message loop), since a Tick
// that waits for the window thread would otherwise never end.
bool AppContext::StopWorker(DWORD timeoutMs) {
    workerRunning = 0;
    HANDLE thread = workerThread.exchange(nullptr);
    if (!thread) return true;  // never started, or already ended and closed
    // Wakes a blocking connect, send or receive, which then fails.
    {
        std::lock_guard<std::mutex> lock(connectionLock);
        closesocket(dataSocket);
        closesocket(listenSocket);
    }
    {
        std::lock_guard<std::mutex> lock(toolLock);
        closesocket(lookupSocket);
    }
    if (WaitForSingleObject(thread, timeoutMs) != WAIT_OBJECT_0) {
        // Still running: the handle goes back for the worker to close.
        HANDLE none = nullptr;
        workerThread.compare_exchange_strong(none, thread);
        return false;
    }
    CloseHandle(thread);
    // The worker has ended: the closed handles go, so that no later reset
    // closes them again once the system has handed them out anew (Windows
    // does at once).
    {
        std::lock_guard<std::mutex> lock(connectionLock);
        dataSocket = INVALID_SOCKET;
        listenSocket = INVALID_SOCKET;
    }
    std::lock_guard<std::mutex> lock(toolLock);
    lookupSocket = INVALID_SOCKET;
    return true;
}
