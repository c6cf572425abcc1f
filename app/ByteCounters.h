// The connection's byte counters and the labels that show them.
#pragma once

#include <cstdint>

#include "app/AppContext.h"

// Adds count to sentBytes and shows the new total in sentLabel.
void CountSentBytes(AppContext& context, std::int32_t count);
// Adds count to receivedBytes and shows the new total in receivedLabel.
void CountReceivedBytes(AppContext& context, std::int32_t count);
// Sets both counters to 0 and shows "empfangene Bytes : 0" and
// "gesendete Bytes  :  0".
void ResetByteCounts(AppContext& context);
