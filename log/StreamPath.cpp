#include "log/StreamPath.h"

#include <cstring>
#include <mutex>

bool CopyStreamPath(AppContext& context, char (&path)[kPathLength], std::optional<FileIdentity>* identity) {
    std::lock_guard<std::mutex> lock(context.streamLock);
    std::memcpy(path, context.streamPath, sizeof path);
    path[sizeof path - 1] = '\0';
    if (identity) *identity = context.streamIdentity;
    return !context.streamLost;
}
