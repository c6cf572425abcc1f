// Texts that several connection paths show.
#pragma once

inline constexpr const char kConnectFailedCaption[] = "Status : Verbindungsaufbau fehlgeschlagen";
inline constexpr const char kServerFailedCaption[] = "Status : Server erstellen fehlgeschlagen";
