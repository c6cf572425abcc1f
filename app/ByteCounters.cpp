#include "app/ByteCounters.h"

#include <cstdio>

namespace {

constexpr char kSentFormat[] = "gesendete Bytes  :  %i";
constexpr char kReceivedFormat[] = "empfangene Bytes : %i";

// The new total; it wraps as the atomic addition itself does, instead of
// overflowing a signed sum.
std::int32_t Add(SharedCount& counter, std::int32_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(counter.fetch_add(count)) +
                                     static_cast<std::uint32_t>(count));
}

void Show(HWND label, const char* format, std::int32_t total) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(total));
    SetWindowTextA(label, text);
}

}  // namespace

void CountSentBytes(AppContext& context, std::int32_t count) {
    Show(context.sentLabel, kSentFormat, Add(context.sentBytes, count));
}

void CountReceivedBytes(AppContext& context, std::int32_t count) {
    Show(context.receivedLabel, kReceivedFormat, Add(context.receivedBytes, count));
}

void ResetByteCounts(AppContext& context) {
    // The labels first, as a connection that is up shows them from its start.
    Show(context.receivedLabel, kReceivedFormat, 0);
    Show(context.sentLabel, kSentFormat, 0);
    context.sentBytes = 0;
    context.receivedBytes = 0;
}
