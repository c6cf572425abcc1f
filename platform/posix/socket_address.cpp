#include "platform/posix/socket_address.h"

#include <cstring>

#include "platform/posix/socket_table.h"

bool ReadInetAddress(const sockaddr* address, int length, std::uint32_t* ip, std::uint16_t* port) {
    sockaddr_in in;
    if (address == nullptr || length < static_cast<int>(sizeof in)) {
        FailWith(WSAEFAULT);
        return false;
    }
    std::memcpy(&in, address, sizeof in);
    if (in.sin_family != AF_INET) {
        FailWith(WSAEAFNOSUPPORT);
        return false;
    }
    *ip = in.sin_addr.s_addr;
    *port = in.sin_port;
    return true;
}

bool WriteInetAddress(sockaddr* address, int* length, std::uint32_t ip, std::uint16_t port) {
    sockaddr_in in;
    if (address == nullptr || length == nullptr || *length < static_cast<int>(sizeof in)) {
        FailWith(WSAEFAULT);
        return false;
    }
    std::memset(&in, 0, sizeof in);
    in.sin_family = AF_INET;
    in.sin_port = port;
    in.sin_addr.s_addr = ip;
    std::memcpy(address, &in, sizeof in);
    *length = sizeof in;
    return true;
}

SocketRef AcquireSocketFor(SOCKET s, const sockaddr* address, int length, std::uint32_t* ip, std::uint16_t* port) {
    SocketRef entry = AcquireSocket(s);
    if (entry == nullptr || !ReadInetAddress(address, length, ip, port)) return nullptr;
    return entry;
}
