// gethostbyname: IPv4 through getaddrinfo, or through the tests' resolver.
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/posix/posix_net.h"
#include "platform/posix/socket_table.h"

namespace {

constexpr std::size_t kNameSize = 256;
constexpr std::size_t kMaxAddresses = 16;

// The result of the last call on a thread, valid until its next call, as the
// platform keeps it.
struct HostRecord {
    char name[kNameSize];
    char* aliases[1];
    std::uint32_t addresses[kMaxAddresses];
    char* addressList[kMaxAddresses + 1];
    hostent entry;
};

thread_local HostRecord record;

std::atomic<HostResolver> testResolver{nullptr};

hostent* Publish(const char* name, const std::uint32_t* addresses, std::size_t count) {
    posix_net::CopyCut(name, record.name, kNameSize);
    record.aliases[0] = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        record.addresses[i] = addresses[i];
        record.addressList[i] = reinterpret_cast<char*>(&record.addresses[i]);
    }
    record.addressList[count] = nullptr;
    record.entry.h_name = record.name;
    record.entry.h_aliases = record.aliases;
    record.entry.h_addrtype = AF_INET;
    record.entry.h_length = 4;
    record.entry.h_addr_list = record.addressList;
    return &record.entry;
}

// Names that no name server can know: empty labels ("a..b"), labels over 63
// characters, more than 253 characters, a blank or a control character
// anywhere. They fail here, without a query. (glibc refuses empty labels
// before it asks too, but sends a name holding a blank to the name server,
// off the machine.)
bool IsWellFormedName(const char* name) {
    std::size_t length = std::strlen(name);
    if (length > 0 && name[length - 1] == '.') --length;  // the root's dot
    if (length == 0 || length > 253) return false;
    std::size_t label = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c <= ' ' || c == 0x7f) return false;
        if (c != '.') {
            if (++label > 63) return false;
        } else {
            if (label == 0) return false;
            label = 0;
        }
    }
    return label > 0;
}

// Digits and dots only (with a digit), or a colon: meant as an address,
// which the platform refuses with WSANO_DATA when it is no IPv4 address it
// takes, without asking a name server.
bool LooksLikeAnAddress(const char* name) {
    if (std::strchr(name, ':') != nullptr) return true;
    bool digit = false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            digit = true;
        } else if (*c != '.') {
            return false;
        }
    }
    return digit;
}

int ErrorOf(posix_net::ResolveStatus status) {
    switch (status) {
        case posix_net::ResolveStatus::kResolved: return 0;
        case posix_net::ResolveStatus::kNotFound: return WSAHOST_NOT_FOUND;
        case posix_net::ResolveStatus::kTryAgain: return WSATRY_AGAIN;
        case posix_net::ResolveStatus::kNoAddress: return WSANO_DATA;
        case posix_net::ResolveStatus::kFailed: break;
    }
    return WSANO_RECOVERY;
}

hostent* Fail(int error) {
    FailWith(error);
    return nullptr;
}

}  // namespace

struct hostent* gethostbyname(const char* name) {
    if (!SocketTable::Instance().Started()) return Fail(WSANOTINITIALISED);
    // The name is copied first: it may be the h_name of this thread's last
    // result, which the new result overwrites.
    char query[kNameSize];
    if (name == nullptr || name[0] == '\0') {
        // getaddrinfo refuses an empty name; the platform resolves its own.
        if (!posix_net::HostName(query, sizeof query)) return Fail(WSANO_RECOVERY);
    } else {
        if (std::strlen(name) >= kNameSize) return Fail(WSAHOST_NOT_FOUND);
        posix_net::CopyCut(name, query, sizeof query);
    }
    // A dotted address stands for itself, with no query.
    std::uint32_t address = static_cast<std::uint32_t>(inet_addr(query));
    if (address != INADDR_NONE) return Publish(query, &address, 1);
    if (LooksLikeAnAddress(query)) return Fail(WSANO_DATA);
    if (!IsWellFormedName(query)) return Fail(WSAHOST_NOT_FOUND);

    char canonical[kNameSize];
    if (HostResolver resolver = testResolver.load()) {
        if (!resolver(query, canonical, sizeof canonical, &address)) return Fail(WSAHOST_NOT_FOUND);
        canonical[kNameSize - 1] = '\0';
        return Publish(canonical, &address, 1);
    }
    std::uint32_t addresses[kMaxAddresses];
    std::size_t count = 0;
    posix_net::ResolveStatus status =
        posix_net::ResolveIPv4(query, canonical, sizeof canonical, addresses, kMaxAddresses, &count);
    if (status != posix_net::ResolveStatus::kResolved) return Fail(ErrorOf(status));
    return Publish(canonical, addresses, count);
}

void SetHostResolverForTesting(HostResolver resolver) { testResolver.store(resolver); }
