// What the transfer figures share: the program's worker's real sleep, the
// program connected to a peer of the harness as a user connects it, and a
// file sent through the program's "Datei senden" to a peer that reads.
#pragma once

#include <cstddef>
#include <string>

#include "bench/harness/StreamPeer.h"

constexpr double kDesignBytesPerSecond = 10000.0 / 0.050;

// What one Sleep(50) of the worker really lasts, in seconds.
double MeasureSleepSeconds();

// Types 127.0.0.1 and the listener's port into the fields and clicks
// "Verbinden"; the peer's side of the connection in accepted, the new
// stream file's name in streamPath when asked for.
bool ConnectProgram(PeerListener& listener, PeerSocket* accepted, std::string* streamPath = nullptr);
// Clicks "Trennen" when a connection is up, and waits until it is down.
void DisconnectProgram();

// Sends a file of bytes (lines of text) through the program, as the
// dialog's "Senden" hands its path over, to a peer that reads everything,
// and checks that exactly the file arrived. The rate in bytes per second
// from the first chunk's arrival to the last byte's; 0 after a Fail.
double SendFileThroughProgram(std::size_t bytes);
