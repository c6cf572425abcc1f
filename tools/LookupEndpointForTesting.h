// Test seam: points the address lookup at a service of the test's own on
// this machine, so that no test ever contacts the outside service. The
// program itself never includes this header.
#pragma once

#include "platform/sockets.h"

// address: dotted IPv4 text; port in host byte order.
void SetLookupEndpointForTesting(const char* address, u_short port);
