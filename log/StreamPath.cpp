#include "log/StreamPath.h"

#include <cstring>
#include <mutex>

bool CopyStreamPath(AppContext& context, char (&path)[kPathLength], FileIdentity* identity, bool* created) {
    std::lock_guard<std::mutex> lock(context.streamLock);
    std::memcpy(path, context.streamPath, sizeof path);
    path[sizeof path - 1] = '\0';
    if (identity) *identity = context.streamIdentity;
    if (created) *created = context.streamCreated;
    return !context.streamLost;
}
