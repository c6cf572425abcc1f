// Texts that several connection paths show.
#pragma once

inline constexpr const char kConnectFailedCaption[] = "Status : Verbindungsaufbau fehlgeschlagen";
inline constexpr const char kServerFailedCaption[] = "Status : Server erstellen fehlgeschlagen";
inline constexpr const char kReceivedZeroText[] = "empfangene Bytes : 0";
inline constexpr const char kSentZeroText[] = "gesendete Bytes  :  0";
inline constexpr const char kPortInfoFormat[] = "Port              : %i";
