// The POSIX side of name resolution: getaddrinfo and the host name.
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/posix/posix_net.h"

namespace posix_net {
namespace {

ResolveStatus StatusOf(int error) {
    switch (error) {
        case EAI_NONAME: return ResolveStatus::kNotFound;
        case EAI_AGAIN: return ResolveStatus::kTryAgain;
#ifdef EAI_NODATA
        case EAI_NODATA: return ResolveStatus::kNoAddress;
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY: return ResolveStatus::kNoAddress;
#endif
        default: return ResolveStatus::kFailed;
    }
}

}  // namespace

void CopyCut(const char* from, char* to, std::size_t size) {
    if (size == 0) return;
    std::size_t length = std::strlen(from);
    if (length >= size) length = size - 1;
    std::memcpy(to, from, length);
    to[length] = '\0';
}

ResolveStatus ResolveIPv4(const char* name, char* canonical, std::size_t canonicalSize, std::uint32_t* addresses,
                          std::size_t capacity, std::size_t* count) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    int error = ::getaddrinfo(name, nullptr, &hints, &list);
    if (error != 0) return StatusOf(error);
    *count = 0;
    CopyCut(list->ai_canonname != nullptr ? list->ai_canonname : name, canonical, canonicalSize);
    for (addrinfo* item = list; item != nullptr && *count < capacity; item = item->ai_next) {
        if (item->ai_family != AF_INET || item->ai_addrlen < sizeof(sockaddr_in)) continue;
        std::uint32_t address = reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr.s_addr;
        bool known = false;
        for (std::size_t i = 0; i < *count; ++i) known = known || addresses[i] == address;
        if (!known) addresses[(*count)++] = address;
    }
    ::freeaddrinfo(list);
    return *count > 0 ? ResolveStatus::kResolved : ResolveStatus::kNoAddress;
}

bool HostName(char* name, std::size_t size) {
    if (size == 0 || ::gethostname(name, size) != 0) return false;
    name[size - 1] = '\0';
    return name[0] != '\0';
}

}  // namespace posix_net
