// A stand-in for the program's main window, for tests of the connection:
// a top-level window with the controls that connecting, serving, receiving
// and sending work on, stored in the application object, with the input
// editor and the server field subclassed as the program does. Its procedure
// hands log appends to the application object and routes the three
// connection buttons to their handlers. Each test runs in a fresh temporary
// current directory, where the stream files go.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/AppContext.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/TempCurrentDir.h"

class ConnectionWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs call on a thread of its own, as the worker does, while this
    // thread (the window thread) serves the window calls it makes.
    static void OnWorker(const std::function<void()>& call);

    // The program's worker loop (Tick, then 50 ms) on a thread of its own.
    void StartWorker();
    void StopWorker();

    static std::string TextOf(HWND window);
    static void SetText(HWND window, const std::string& text);
    // Puts host and port into the server and port fields.
    static void SetTarget(const std::string& host, const std::string& port);
    static std::string LogText();
    // Whether the log text ends with tail (shows the log when not).
    static testing::AssertionResult LogEndsWith(const std::string& tail);
    // The kinds of the last count log pieces, oldest first.
    static std::vector<int> LastLogKinds(int count);
    // Clicks a push button as a user does.
    static void Click(HWND button);
    // Contents of a file in the current directory; empty when missing.
    static std::string FileContents(const std::string& name);
    static bool FileExists(const std::string& name);

    // Waits until the program's data socket (or, for the own server
    // waiting for a client, its listening socket) has something to take.
    static bool DataSocketReadable(int timeoutMs = 5000);
    static bool ListenSocketReadable(int timeoutMs = 5000);

    // Connects as a client to a listener of the test on 127.0.0.1:port and
    // checks that the program is up.
    void ConnectClientTo(std::uint16_t port);
    // A client connection to a listening peer of the test, accepted there.
    PeerConnection ConnectToPeer();
    // Starts the own server on 127.0.0.1:port and checks that it is up.
    void StartServerOn(std::uint16_t port);

private:
    std::unique_ptr<TempCurrentDir> directory_;
    std::thread worker_;
    std::atomic<bool> workerStop_{false};
    std::atomic<bool> workerEnded_{false};
};
