// The connection's receive buffer, sized for a peer that sends faster than
// the program takes.
#pragma once

#include "platform/sockets.h"

// What the system keeps for the connection: 20 ticks' receives. With the
// system's own size, a peer that sends flat out fills the buffer and the
// system opens its window again only once a whole segment fits (on
// loopback 64 KiB, six ticks' receives); by then the buffer had run nearly
// dry, and one tick in ten took less than its 10000 bytes. With room for
// more than a segment behind the ticks' receives, the window opens while
// plenty still waits. Below the most that Linux grants a program unless
// its administrator allows more (208 KiB).
constexpr int kReceiveBufferBytes = 200 * 1024;

// Sets the receive buffer of a socket before it connects or listens (the
// window the connection may offer is agreed as it is set up; a client that
// the own server accepts takes the listening socket's size). Call under
// the lock that guards socket.
void SizeReceiveBuffer(SOCKET socket);
