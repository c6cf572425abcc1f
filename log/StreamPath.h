// The current stream file's name, read safely from either thread.
#pragma once

#include <optional>

#include "app/AppContext.h"

// Copies streamPath under its lock, so a renewal on another thread never
// shows half a name. True while the file of that name holds everything
// received since it was started; false once bytes were lost (the file could
// not be created, or a write to it failed), so that the next bytes go into a
// new file and no notice names this one as the capture. identity, when
// given, gets the identity of the file the program created at that name,
// empty when it created none there.
bool CopyStreamPath(AppContext& context, char (&path)[kPathLength], std::optional<FileIdentity>* identity = nullptr);
