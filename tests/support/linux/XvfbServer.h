// An X server of the test's own, for what needs Qt's real X11 platform: the
// requests a window manager sends (close, move-and-resize) as they arrive,
// and, where asked, a real window manager (openbox) managing its windows.
#pragma once

#include <sys/types.h>

#include <string>

// Whether Xvfb and openbox are on the PATH (script/bootstrap installs them).
bool XvfbInstalled();
bool OpenboxInstalled();

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb on a display no other server uses; false, with the reason
    // in *error, when it did not report its display within timeoutMs.
    bool Start(std::string* error, int timeoutMs = 10000);
    // Starts openbox on the display, with a configuration of its own (nothing
    // of the user's); false, with the reason, when it did not take the
    // screen within timeoutMs.
    bool StartWindowManager(std::string* error, int timeoutMs = 10000);
    // ":N" once started.
    const std::string& display() const { return display_; }

private:
    void Stop();

    pid_t pid_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
    std::string configDir_;
};
