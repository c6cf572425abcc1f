// The log's notices about the stream file: which file captures the
// connection, and when bytes could not be captured, so that a gap in the
// capture never goes unsaid.
#pragma once

#include "app/AppContext.h"

// A new stream file, after a renewal or after bytes were lost.
inline constexpr char kNewStreamFileFormat[] = "Neue Streamdatei: %s";
// Bytes of a receive that are not (or not all) in the stream file.
inline constexpr char kWriteFailedFormat[] = "Fehler beim Schreiben der Streamdatei: %s";
// A stream file that could not be created: nothing is captured until one can be.
inline constexpr char kCreateFailedFormat[] = "Fehler beim Anlegen der Streamdatei: %s";

// Logs the notice format with the name of a stream file in it.
void LogStreamNotice(AppContext& context, const char* format, const char* path);

// Logs text as a notice followed by " (Stream: name)" of the stream file just
// started; when it could not be created, text alone and then the notice that
// says so, so that no notice names a file that is not there.
void LogWithStreamFile(AppContext& context, const char* text);

// After a renewal: "Neue Streamdatei: name", or the notice that the new
// stream file could not be created.
void LogNewStreamFile(AppContext& context);
