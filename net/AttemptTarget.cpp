#include "net/AttemptTarget.h"

#include <cstdio>
#include <cstring>

#include "app/AppContext.h"
#include "net/ConnectionTexts.h"
#include "net/PortText.h"

namespace {

constexpr int kHostTextSize = 350;
constexpr std::size_t kHostNameMax = 200;

}  // namespace

bool PrepareAttempt(AppContext& context, AttemptTarget* target, const char* failedCaption, AttemptResult* ended) {
    context.Disconnect();

    char portText[kPortTextMax + 1] = {};
    GetWindowTextA(context.portEdit, portText, sizeof portText);
    // A port that comes out as 0 ("0", "08", "65536") would have the system
    // pick one of its own, while the label and the notice say 0: it ends the
    // attempt as a text without a number does.
    if (!ParsePortText(portText, &target->port) || SocketPortOf(target->port) == 0) {
        SetWindowTextA(context.statusGroup, failedCaption);
        *ended = Done;
        return false;
    }

    char hostText[kHostTextSize] = {};
    GetWindowTextA(context.hostEdit, hostText, sizeof hostText);

    const hostent* host = gethostbyname(hostText);
    if (host == nullptr || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) {
        *ended = ResolveFailed;
        return false;
    }

    const auto* bytes = reinterpret_cast<const unsigned char*>(host->h_addr_list[0]);
    std::snprintf(target->dottedAddress, sizeof target->dottedAddress, "%u.%u.%u.%u", bytes[0], bytes[1],
                  bytes[2], bytes[3]);
    target->hostName[0] = '\0';
    if (host->h_name != nullptr) std::strncat(target->hostName, host->h_name, kHostNameMax);

    std::memset(&target->address, 0, sizeof target->address);
    target->address.sin_family = AF_INET;
    target->address.sin_port = htons(SocketPortOf(target->port));
    target->address.sin_addr.s_addr = inet_addr(target->dottedAddress);
    return true;
}

void ShowAttemptUp(AppContext& context, const AttemptTarget& target, const char* serverNamePrefix) {
    SetWindowTextA(context.receivedLabel, kReceivedZeroText);
    SetWindowTextA(context.sentLabel, kSentZeroText);
    SetWindowTextA(context.connectButton, "Trennen");

    char text[600];
    std::snprintf(text, sizeof text, "%s%s (%s)", serverNamePrefix, target.hostName, target.dottedAddress);
    SetWindowTextA(context.serverNameLabel, text);
    std::snprintf(text, sizeof text, kPortInfoFormat, target.port);
    SetWindowTextA(context.portInfoLabel, text);

    context.sentBytes = 0;
    context.receivedBytes = 0;
    context.StartStreamFile(target.hostName);
    SetFocus(context.inputEdit);
}
