// Typed text on its way out: read from the input editor, not yet sent whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PendingText {
    // Tells the texts apart when their end is reported.
    std::uint32_t serial;
    // The connection it was typed for (a connectionNumber, 0 for none); once
    // that has ended, the send fails instead of going to the next connection,
    // whatever socket handle that one has.
    std::uint64_t connection;
    // The editor's text followed by CR LF, as it goes out.
    std::string bytes;
    // How much of bytes is the editor's text (all but the CR LF).
    std::size_t textLength;
    // How much of bytes has gone out. Changed only under sendLock.
    std::size_t sent;
};
