// The current stream file's name, read safely from either thread.
#pragma once

#include "app/AppContext.h"

// Copies streamPath under its lock, so a renewal on another thread never
// shows half a name.
void CopyStreamPath(AppContext& context, char (&path)[260]);
