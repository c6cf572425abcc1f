// Keeps the log bounded: before a piece is appended, the oldest whole lines
// go (with their spans) once the text would pass a limit, so the view, the
// span list and memory stay bounded and new data always shows. Only the
// control's own messages are used, so it behaves the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/LogSpanList.h"
#include "platform/window_system.h"

// The text limit the log gives its control: above any length the trimming
// lets the text reach, so the control never drops an appended piece.
constexpr std::size_t kLogControlLimit = 4u << 20;

struct LogTrimResult {
    std::int32_t bytes = 0;  // removed from the front of the text
    std::int32_t spans = 0;  // spans removed whole
};

// Makes room for a piece of `incoming` bytes: removes the oldest text when
// the log would pass its limit, and the spans it covered (a span cut into
// is shortened to what stays of it).
LogTrimResult TrimLogFront(HWND view, LogSpanList& spans, std::size_t incoming);
