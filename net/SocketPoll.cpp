#include "net/SocketPoll.h"

bool IsReadableNow(SOCKET socket, fd_set& readSet, timeval& timeout) {
    FD_ZERO(&readSet);
    FD_SET(socket, &readSet);
    select(0, &readSet, nullptr, nullptr, &timeout);
    return FD_ISSET(socket, &readSet) != 0;
}
