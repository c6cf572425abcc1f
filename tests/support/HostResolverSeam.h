// Names resolved without a name server, so that tests never send a query off
// the machine: SetHostResolverForTesting(resolver) hands every name that is
// not a dotted address to resolver; null gives the system's resolver back.
// On Linux the layer has the seam (platform/sockets.h); on Windows, where the
// layer is the system's own Windows Sockets, the tests put it in front of the
// system's gethostbyname (tests/support/win32/HostResolverSeam.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sockets.h"

#ifdef _WIN32
using HostResolver = bool (*)(const char* name, char* canonicalName, std::size_t canonicalSize, std::uint32_t* address);
void SetHostResolverForTesting(HostResolver resolver);
#endif
