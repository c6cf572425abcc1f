// WSAStartup and WSACleanup: a count of starts; the last cleanup closes every
// socket still open, waking the calls inside them, as the platform does.
#include <cstring>
#include <vector>

#include "platform/posix/socket_table.h"

namespace {

constexpr std::uint16_t kHighestVersion = MAKEWORD(2, 2);

int MajorOf(std::uint16_t version) { return version & 0xff; }
int MinorOf(std::uint16_t version) { return version >> 8; }

bool Earlier(std::uint16_t a, std::uint16_t b) {
    return MajorOf(a) != MajorOf(b) ? MajorOf(a) < MajorOf(b) : MinorOf(a) < MinorOf(b);
}

}  // namespace

int WSAStartup(std::uint16_t versionRequested, LPWSADATA data) {
    if (data == nullptr) return WSAEFAULT;
    if (Earlier(versionRequested, MAKEWORD(1, 1))) return WSAVERNOTSUPPORTED;
    std::memset(data, 0, sizeof *data);
    data->wVersion = Earlier(versionRequested, kHighestVersion) ? versionRequested : kHighestVersion;
    data->wHighVersion = kHighestVersion;
    std::strcpy(data->szDescription, "WinSock 2.0");
    std::strcpy(data->szSystemStatus, "Running");
    SocketTable::Instance().Start();
    return 0;
}

int WSACleanup() {
    std::vector<SocketRef> open;
    if (!SocketTable::Instance().Stop(&open)) return FailWith(WSANOTINITIALISED);
    for (const SocketRef& entry : open) entry->BeginClose();
    return 0;
}
