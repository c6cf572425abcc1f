#include "tools/LookupEndpoint.h"

#include <atomic>

#include "tools/LookupEndpointForTesting.h"
#include "tools/LookupService.h"

namespace {
// Zero until a test points the lookup elsewhere; both in network order.
std::atomic<std::uint32_t> testAddress{0};
std::atomic<u_short> testPort{0};
}  // namespace

sockaddr_in LookupServiceAddress() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    const u_short port = testPort.load();
    if (port != 0) {
        address.sin_port = port;
        address.sin_addr.s_addr = testAddress.load();
    } else {
        address.sin_port = htons(LOOKUP_SERVER_PORT);
        address.sin_addr.s_addr = static_cast<std::uint32_t>(inet_addr(LOOKUP_SERVER_ADDRESS));
    }
    return address;
}

void SetLookupEndpointForTesting(const char* address, u_short port) {
    testAddress.store(static_cast<std::uint32_t>(inet_addr(address)));
    testPort.store(htons(port));
}
