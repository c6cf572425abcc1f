// The window thread's message queue: posted messages (and the characters
// TranslateMessage makes) come before input messages, as on the platform.
#pragma once

#include "platform/window_system.h"

// Queues a key message taken from Qt for the thread's message loop.
void QueueInputMessage(const MSG& message);
// The time stamp of a new message: milliseconds of the layer, increasing.
DWORD NextMessageTime();
