// Reading and writing the callers' IPv4 socket addresses.
#pragma once

#include <cstdint>

#include "platform/posix/socket_table.h"
#include "platform/sockets.h"

// Address and port (network order) of a caller's sockaddr_in; false with the
// thread's error set (WSAEFAULT, WSAEAFNOSUPPORT) when it is none.
bool ReadInetAddress(const sockaddr* address, int length, std::uint32_t* ip, std::uint16_t* port);
// Fills a caller's sockaddr_in and its length; false with WSAEFAULT when it
// does not fit.
bool WriteInetAddress(sockaddr* address, int* length, std::uint32_t ip, std::uint16_t port);
// The open socket a handle names and the address a call gives for it; null
// with the thread's error set when the handle names none (checked first) or
// the address is none.
SocketRef AcquireSocketFor(SOCKET s, const sockaddr* address, int length, std::uint32_t* ip, std::uint16_t* port);
