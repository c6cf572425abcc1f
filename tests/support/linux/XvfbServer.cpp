/*
 * Runs Xvfb, and openbox on request, as child processes for one test. Start learns the display
 * number through a pipe; StartWindowManager needs that number and polls the X server until a
 * manager has taken the screen. Stop ends both and removes openbox's directory; the destructor
 * calls it, so a start that failed halfway is cleared up as well.
 */
#include "tests/support/linux/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/linux/ChildProcess.h"

namespace {

// Empty entries are skipped: with "/a::/b" only /a and /b are searched. After the last entry start
// is one past the size, which ends the loop.
std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        const std::string candidate = rest.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Starts program with args and the environment env; keepFd stays open in it.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, int keepFd = -1) {
    // Both pointer arrays are built before the fork, because allocating in the child could wait
    // forever on a lock that another thread held at that moment. They point into args and env,
    // which live until the return.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        // Reached in the child only, as is the clearing of keepFd's close-on-exec flag above, so
        // the parent's descriptor keeps its flag.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    return pid;
}

void Terminate(pid_t* pid) {
    // Also keeps -1 away from kill, which would take it as every process the user may signal.
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    // Killed when it has not ended by then.
    WaitStatusWithin(*pid, 5000);
    *pid = -1;
}

// Whether a window manager holds the screen's selection on display.
bool ManagerHoldsTheScreen(const std::string& display) {
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the disconnect is needed in both cases.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    bool held = false;
    if (!xcb_connection_has_error(connection)) {
        // By X convention the window manager of screen 0 owns the selection WM_S0. The length
        // passed is 5, without the terminator.
        const char name[] = "WM_S0";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr),
            &std::free);
        if (atom) {
            std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
                xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
                &std::free);
            held = owner && owner->owner != XCB_WINDOW_NONE;
        }
    }
    xcb_disconnect(connection);
    return held;
}

}  // namespace

bool XvfbInstalled() { return !FindOnPath("Xvfb").empty(); }

bool OpenboxInstalled() { return !FindOnPath("openbox").empty(); }

XvfbServer::~XvfbServer() { Stop(); }

bool XvfbServer::Start(std::string* error, int timeoutMs) {
    const std::string program = FindOnPath("Xvfb");
    if (program.empty()) {
        *error = "Xvfb is not on the PATH";
        return false;
    }
    int report[2];
    // Both ends close on exec, so other programs started meanwhile do not inherit them; Spawn
    // lifts this for the write end in Xvfb alone.
    if (pipe2(report, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // Xvfb picks a free display itself and writes its number to the pipe.
    const std::string fd = std::to_string(report[1]);
    pid_ = Spawn({program, "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                 OwnEnvironment(), report[1]);
    // With the parent's copy closed, an Xvfb that ends early closes the last write end, and the
    // read below returns 0 instead of waiting for the deadline.
    close(report[1]);
    if (pid_ < 0) {
        close(report[0]);
        *error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Reads byte by byte up to the newline: "99" and a newline become display ":99". The time left
    // is worked out anew for each byte, so timeoutMs bounds the whole report, not each wait.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{report[0], POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
        char c = 0;
        if (read(report[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(report[0]);
    if (number.empty()) {
        *error = "Xvfb reported no display within " + std::to_string(timeoutMs) + " ms";
        Stop();
        return false;
    }
    display_ = ":" + number;
    return true;
}

bool XvfbServer::StartWindowManager(std::string* error, int timeoutMs) {
    const std::string program = FindOnPath("openbox");
    if (program.empty()) {
        *error = "openbox is not on the PATH";
        return false;
    }
    // Its configuration, cache and session files go to a directory of its
    // own, so that neither the user's settings nor the user's home come in.
    char dir[] = "/tmp/kestrune-openbox-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        *error = std::string("mkdtemp: ") + std::strerror(errno);
        return false;
    }
    // Kept before anything further can fail, so that Stop finds the directory to remove.
    configDir_ = dir;
    std::vector<std::string> env = OwnEnvironment();
    env.push_back("DISPLAY=" + display_);
    env.push_back("XDG_CONFIG_HOME=" + configDir_);
    env.push_back("XDG_CACHE_HOME=" + configDir_);
    env.push_back("XDG_DATA_HOME=" + configDir_);
    windowManager_ = Spawn({program, "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"}, env);
    if (windowManager_ < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ManagerHoldsTheScreen(display_)) {
        int status = 0;
        // Notices an early end at once instead of at the deadline. waitpid has then collected the
        // process and its id may be reused, so it is forgotten, or Stop would signal a stranger.
        // The status is the raw wait status: exit code 127 reads 32512.
        if (waitpid(windowManager_, &status, WNOHANG) == windowManager_) {
            windowManager_ = -1;
            *error = "openbox ended before it took the screen (status " + std::to_string(status) + ")";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            *error = "openbox did not take the screen within " + std::to_string(timeoutMs) + " ms";
            // The process is still running here and its id is kept; Stop ends it.
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The window manager goes before the server it is connected to, and its directory last, when it
// can no longer write there. Calling this again does nothing, as the ids are then -1 and the
// directory name is empty.
void XvfbServer::Stop() {
    Terminate(&windowManager_);
    Terminate(&pid_);
    if (!configDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(configDir_, ignored);
        configDir_.clear();
    }
}
