// The subset of Windows Sockets 2 that Kestrune 2 uses, with the platform's
// names, signatures and constant values: TCP over IPv4 with blocking
// sockets. On Windows this is the system's own Windows Sockets; on Linux the
// layer declares it here and implements it over POSIX sockets in
// platform/posix/.
#pragma once

#ifdef _WIN32

// winsock2.h before windows.h, as kernel.h includes them.
#include "platform/kernel.h"

#else

#include <cstddef>
#include <cstdint>

// The C library's own select interface (which the C++ library pulls in) comes
// first; its names are then taken over by the Windows Sockets forms, so the
// application code reads as on the platform.
#include <sys/select.h>
#include <sys/types.h>
#undef FD_SETSIZE
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define fd_set WSAFdSet
#define timeval WSATimeval

using SOCKET = std::uintptr_t;
#define INVALID_SOCKET (static_cast<SOCKET>(~0))
#define SOCKET_ERROR (-1)

// u_char, u_short, u_int and u_long come from <sys/types.h>.

#define AF_INET 2
#define SOCK_STREAM 1
#define IPPROTO_TCP 6
#define INADDR_ANY 0x00000000u
#define INADDR_NONE 0xffffffffu
#define INADDR_LOOPBACK 0x7f000001u
#define SOMAXCONN 0x7fffffff

#define MSG_PEEK 0x2

// ioctlsocket: the socket's blocking mode (argument: non-zero for
// non-blocking).
#define FIONBIO static_cast<long>(0x8004667Eu)

#define SOL_SOCKET 0xffff
#define SO_LINGER 0x0080
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002

struct linger {
    u_short l_onoff;
    u_short l_linger;
};

#define FD_SETSIZE 64

struct fd_set {
    u_int fd_count;
    SOCKET fd_array[FD_SETSIZE];
};

struct timeval {
    long tv_sec;
    long tv_usec;
};

struct in_addr {
    union {
        struct {
            u_char s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        std::uint32_t S_addr;
    } S_un;
};
#define s_addr S_un.S_addr

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port;
    struct in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16, "sockaddr_in keeps the platform's size");

struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};
#define h_addr h_addr_list[0]

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
struct WSADATA {
    std::uint16_t wVersion;
    std::uint16_t wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA*;

#define MAKEWORD(a, b)                                           \
    (static_cast<std::uint16_t>((static_cast<std::uint8_t>(a)) | \
                                (static_cast<std::uint16_t>(static_cast<std::uint8_t>(b)) << 8)))

// Error codes as Windows Sockets reports them.
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

int WSAStartup(std::uint16_t versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// Sockets are blocking unless ioctlsocket makes them non-blocking. A
// closesocket from another thread ends a send, recv, connect, accept or
// waiting select in the same socket, which then fails with WSAEINTR.
SOCKET socket(int family, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const struct sockaddr* address, int length);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, struct sockaddr* address, int* length);
int connect(SOCKET s, const struct sockaddr* address, int length);
int send(SOCKET s, const char* buffer, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int getsockname(SOCKET s, struct sockaddr* address, int* length);
// FIONBIO only. A non-blocking socket's send, recv and accept never wait:
// send takes what fits now (a short count) and the others what is there,
// and where nothing can be done they fail with WSAEWOULDBLOCK. A socket that
// accept gives has the listening socket's mode. connect waits in either mode
// (the program connects blocking sockets only).
int ioctlsocket(SOCKET s, long command, u_long* argument);
// Options: SO_LINGER, SO_SNDBUF and SO_RCVBUF.
int setsockopt(SOCKET s, int level, int option, const char* value, int length);
// Leaves in each set only its ready sockets and returns how many there are;
// a socket that is neither connected nor listening is never readable. A
// failed select empties the sets.
int select(int ignored, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, const timeval* timeout);

// The membership test behind FD_ISSET; the platform's name begins with a
// double underscore, which C++ reserves.
int WSAFDIsSet(SOCKET s, fd_set* set);

#define FD_ZERO(set) (static_cast<void>((set)->fd_count = 0))
#define FD_SET(s, set) FdSetAdd((s), (set))
#define FD_ISSET(s, set) WSAFDIsSet(static_cast<SOCKET>(s), (fd_set*)(set))
void FdSetAdd(SOCKET s, fd_set* set);

struct hostent* gethostbyname(const char* name);
u_long inet_addr(const char* text);
u_short htons(u_short value);
u_short ntohs(u_short value);
u_long htonl(u_long value);
u_long ntohl(u_long value);

// Test seam: resolves names without asking a name server, so tests never
// send a query off the machine. Null restores the system resolver.
using HostResolver = bool (*)(const char* name, char* canonicalName, std::size_t canonicalSize, std::uint32_t* address);
void SetHostResolverForTesting(HostResolver resolver);
// Test seam: how long connect waits for a host that never answers, instead
// of the platform's 21 s; 0 restores that.
void SetConnectTimeLimitForTesting(int milliseconds);

#endif  // _WIN32
