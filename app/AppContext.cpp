// The one application object: construction, destruction and the orderly end.
#include "app/AppContext.h"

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
    dataSocket = socket(AF_INET, SOCK_STREAM, 0);
}

void AppContext::Shutdown() {
    // The worker must not be inside a Tick while the sockets go.
    StopWorker();
    Disconnect();
    WSACleanup();
    if (inputEditPrevProc) SetWindowLongPtrA(inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inputEditPrevProc));
    if (hostEditPrevProc) SetWindowLongPtrA(hostEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostEditPrevProc));
}

// Not for the worker itself. On the window thread only once it no longer
// serves the worker's window calls (after the message loop), since a Tick
// that waits for the window thread would otherwise never end.
void AppContext::StopWorker() {
    workerRunning = 0;
    HANDLE thread = workerThread.exchange(nullptr);
    if (!thread) return;  // never started, or already ended and closed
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
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}
