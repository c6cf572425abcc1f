// The connection's byte counters and the labels that show them.
#pragma once

#include <cstdint>

#include "app/AppContext.h"

// Adds count to the counter of kind's direction (Received: receivedBytes,
// any other kind: sentBytes) and returns its new total.
std::int32_t AddTransferredBytes(AppContext& context, LogKind kind, std::int32_t count);
// Shows total in the label of kind's direction (receivedLabel or sentLabel).
void ShowTransferredBytes(AppContext& context, LogKind kind, std::int32_t total);
// Sets both counters to 0 and shows "empfangene Bytes : 0" and
// "gesendete Bytes  :  0".
void ResetByteCounts(AppContext& context);
