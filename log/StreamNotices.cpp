#include "log/StreamNotices.h"

#include <cstdio>

#include "log/StreamPath.h"

void LogStreamNotice(AppContext& context, const char* format, const char* path) {
    char text[300];
    std::snprintf(text, sizeof text, format, path);
    context.AppendLog(text, Notice);
}

void LogWithStreamFile(AppContext& context, const char* text) {
    char path[kPathLength];
    const bool created = CopyStreamPath(context, path);
    if (!created) {
        context.AppendLog(text, Notice);
        LogStreamNotice(context, kCreateFailedFormat, path);
        return;
    }
    char line[600];
    std::snprintf(line, sizeof line, "%s (Stream: %s)", text, path);
    context.AppendLog(line, Notice);
}

void LogNewStreamFile(AppContext& context) {
    char path[kPathLength];
    const bool created = CopyStreamPath(context, path);
    LogStreamNotice(context, created ? kNewStreamFileFormat : kCreateFailedFormat, path);
}
