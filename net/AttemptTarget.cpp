#include "net/AttemptTarget.h"

#include <cstdio>
#include <cstring>

#include "app/AppContext.h"
#include "log/ByteCounters.h"
#include "app/PrivateMessages.h"
#include "log/StreamNotices.h"
#include "net/PortText.h"

namespace {

constexpr int kHostTextSize = 350;
constexpr std::size_t kHostNameMax = 200;
constexpr char kPortInfoFormat[] = "Port              : %i";

// The server label (serverNamePrefix, the name and its address) and the
// port label.
void ShowTargetLabels(AppContext& context, const AttemptTarget& target, const char* serverNamePrefix) {
    char text[600];
    std::snprintf(text, sizeof text, "%s%s (%s)", serverNamePrefix, target.hostName, target.dottedAddress);
    SetWindowTextA(context.serverNameLabel, text);
    std::snprintf(text, sizeof text, kPortInfoFormat, target.port);
    SetWindowTextA(context.portInfoLabel, text);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLetterOrDigit(char c) { return (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z') || (c >= '0' && c <= '9'); }

// The characters of host names and dotted addresses: letters, digits,
// hyphens, dots and underscores, no label beginning with a hyphen. Anything
// else (a blank, a control character, a no-break space pasted from a
// document, any byte outside ASCII, '/', '@', '%') names no host the name
// server could know, and the system's resolver would still send it there as
// a query.
bool IsHostNameText(const char* text) {
    bool labelStart = true;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '-' && labelStart) return false;
        if (!IsLetterOrDigit(*c) && *c != '-' && *c != '.' && *c != '_') return false;
        labelStart = *c == '.';
    }
    return true;
}

// "localhost." is localhost with the root's dot, and answered on the machine
// as localhost is; the systems' own tables know it only without the dot and
// would ask the name server. The dot is dropped.
void DropRootDotOfLocalhost(char* text) {
    constexpr char kLocalhost[] = "localhost.";
    for (std::size_t i = 0; i < sizeof kLocalhost - 1; ++i) {
        if (LowerAscii(text[i]) != kLocalhost[i]) return;
    }
    if (text[sizeof kLocalhost - 1] == '\0') text[sizeof kLocalhost - 2] = '\0';
}

}  // namespace

AttemptStart ResetAndResolveFields(AppContext& context, const char* failedCaption) {
    context.Disconnect();
    AttemptStart start{};
    AttemptTarget& target = start.target;

    char portText[kPortTextMax + 1] = {};
    GetWindowTextA(context.portEdit, portText, sizeof portText);
    // A port that comes out as 0 ("0", "08", "65536") would have the system
    // pick one of its own, while the label and the notice say 0: it ends the
    // attempt as a text without a number does.
    if (!ParsePortText(portText, &target.port) || SocketPortOf(target.port) == 0) {
        SetWindowTextA(context.statusGroup, failedCaption);
        start.ended = Done;
        return start;
    }

    char hostText[kHostTextSize] = {};
    GetWindowTextA(context.hostEdit, hostText, sizeof hostText);

    // Fails as a name that does not resolve does, without a query.
    if (!IsHostNameText(hostText)) {
        start.ended = ResolveFailed;
        return start;
    }
    DropRootDotOfLocalhost(hostText);
    const hostent* host = gethostbyname(hostText);
    if (host == nullptr || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) {
        start.ended = ResolveFailed;
        return start;
    }

    const auto* bytes = reinterpret_cast<const unsigned char*>(host->h_addr_list[0]);
    std::snprintf(target.dottedAddress, sizeof target.dottedAddress, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2],
                  bytes[3]);
    target.hostName[0] = '\0';
    if (host->h_name != nullptr) std::strncat(target.hostName, host->h_name, kHostNameMax);

    std::memset(&target.address, 0, sizeof target.address);
    target.address.sin_family = AF_INET;
    target.address.sin_port = htons(SocketPortOf(target.port));
    target.address.sin_addr.s_addr = inet_addr(target.dottedAddress);
    start.ready = true;
    return start;
}

AttemptResult CompleteAttempt(AppContext& context, const AttemptTarget& target, const char* statusCaption,
                              const char* serverNamePrefix, const char* notice) {
    // The counters start from zero before the connection is up: from then on
    // Ctrl+Return can send on the window thread, and what it counts stays.
    ResetByteCounts(context);
    context.active = 1;
    context.EnableConnectionControls(TRUE);
    SetWindowTextA(context.statusGroup, statusCaption);
    SetWindowTextA(context.connectButton, "Trennen");
    ShowTargetLabels(context, target, serverNamePrefix);
    context.StartStreamFile(target.hostName);
    SendMessageA(context.inputEdit, UM_TAKE_FOCUS, 0, 0);
    LogWithStreamFile(context, notice);

    // Return in the server field may have disconnected on the window thread
    // while the window was being set up; finish in the idle state it asked
    // for rather than showing a connection that is gone.
    if (!context.active) context.Disconnect();
    return Done;
}
