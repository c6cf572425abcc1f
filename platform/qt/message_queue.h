// The window thread's message queue: posted messages (and the characters
// TranslateMessage makes) come before input messages, as on the platform.
#pragma once

#include "platform/window_system.h"

// Queues a key message taken from Qt for the thread's message loop.
void QueueInputMessage(const MSG& message);
// The time stamp of a new message: milliseconds of the layer, increasing.
DWORD NextMessageTime();

// Handles Qt events, calls handed over from other threads and the messages
// queued for the thread (key messages through TranslateMessage and
// DispatchMessageA; a WM_QUIT stays queued for GetMessageA) for up to maxMs.
// Tests drive the window thread with it where the program runs GetMessageA.
void ProcessPendingMessages(int maxMs);
