#include "log/ByteCounters.h"

#include <cstdio>

namespace {

constexpr char kSentFormat[] = "gesendete Bytes  :  %i";
constexpr char kReceivedFormat[] = "empfangene Bytes : %i";

void Show(HWND label, const char* format, std::int32_t total) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(total));
    SetWindowTextA(label, text);
}

}  // namespace

std::int32_t AddTransferredBytes(AppContext& context, LogKind kind, std::int32_t count) {
    SharedCount& counter = kind == Received ? context.receivedBytes : context.sentBytes;
    // The new total wraps as the atomic addition itself does, instead of
    // overflowing a signed sum.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(counter.fetch_add(count)) +
                                     static_cast<std::uint32_t>(count));
}

void ShowTransferredBytes(AppContext& context, LogKind kind, std::int32_t total) {
    if (kind == Received) {
        Show(context.receivedLabel, kReceivedFormat, total);
    } else {
        Show(context.sentLabel, kSentFormat, total);
    }
}

void ResetByteCounts(AppContext& context) {
    // The labels first, as a connection that is up shows them from its start.
    Show(context.receivedLabel, kReceivedFormat, 0);
    Show(context.sentLabel, kSentFormat, 0);
    context.sentBytes = 0;
    context.receivedBytes = 0;
}
