// The resolver seam on Windows: the test executable's import of
// gethostbyname from ws2_32.dll is pointed at a function of the tests, which
// asks the test's resolver for every name that is not a plain dotted address
// and the system's gethostbyname for those (which it reads without a query).
// The program's own code is unchanged: its call goes through that import.
#include "tests/support/HostResolverSeam.h"

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace {

using GetHostByName = hostent*(WINAPI*)(const char*);

std::atomic<HostResolver> testResolver{nullptr};
GetHostByName systemGetHostByName = nullptr;

// What the seam gives back, per thread, as the system keeps one result per
// thread.
struct Result {
    hostent entry;
    char name[256];
    char* aliases[1];
    char* addresses[2];
    std::uint32_t address;
};

// Digits, dots and the letters of hex forms, as inet_addr takes them: no
// blank, no control character.
bool IsPlainDottedAddress(const char* name) {
    for (const char* c = name; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) <= ' ' || static_cast<unsigned char>(*c) >= 0x7f) return false;
    }
    return inet_addr(name) != INADDR_NONE;
}

hostent* WINAPI SeamGetHostByName(const char* name) {
    const HostResolver resolver = testResolver.load();
    if (resolver == nullptr || (name != nullptr && name[0] != '\0' && IsPlainDottedAddress(name))) {
        return systemGetHostByName(name);
    }
    // An empty name stands for this machine's own, as for the system.
    char query[256] = {};
    if (name == nullptr || name[0] == '\0') {
        if (gethostname(query, sizeof query) != 0) return nullptr;
    } else {
        std::snprintf(query, sizeof query, "%s", name);
    }
    thread_local Result result;
    if (!resolver(query, result.name, sizeof result.name, &result.address)) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    result.name[sizeof result.name - 1] = '\0';
    result.aliases[0] = nullptr;
    result.addresses[0] = reinterpret_cast<char*>(&result.address);
    result.addresses[1] = nullptr;
    result.entry.h_name = result.name;
    result.entry.h_aliases = result.aliases;
    result.entry.h_addrtype = AF_INET;
    result.entry.h_length = sizeof result.address;
    result.entry.h_addr_list = result.addresses;
    return &result.entry;
}

// The slot of this executable's import table through which its calls of
// ws2_32's gethostbyname go.
ULONG_PTR* GetHostByNameImport() {
    auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "ws2_32.dll") != 0) continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (module->OriginalFirstThunk != 0 ? module->OriginalFirstThunk : module->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "gethostbyname") == 0) {
                return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

void InstallSeam() {
    ULONG_PTR* slot = GetHostByNameImport();
    if (slot == nullptr) throw std::runtime_error("the executable does not import gethostbyname");
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous)) {
        throw std::runtime_error("the import table cannot be written");
    }
    systemGetHostByName = reinterpret_cast<GetHostByName>(*slot);
    *slot = reinterpret_cast<ULONG_PTR>(&SeamGetHostByName);
    VirtualProtect(slot, sizeof *slot, previous, &previous);
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
}

}  // namespace

void SetHostResolverForTesting(HostResolver resolver) {
    static std::once_flag installed;
    std::call_once(installed, InstallSeam);
    testResolver.store(resolver);
}
