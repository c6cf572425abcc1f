// Texts that several connection paths show.
#pragma once

#include <cstddef>

#include "app/AppContext.h"

inline constexpr const char kConnectFailedCaption[] = "Status : Verbindungsaufbau fehlgeschlagen";
inline constexpr const char kServerFailedCaption[] = "Status : Server erstellen fehlgeschlagen";
inline constexpr const char kReceivedZeroText[] = "empfangene Bytes : 0";
inline constexpr const char kSentZeroText[] = "gesendete Bytes  :  0";
inline constexpr const char kPortInfoFormat[] = "Port              : %i";

// Copies streamPath under its lock, so a renewal on another thread never
// shows half a name.
void CopyStreamPath(AppContext& context, char (&path)[260]);
