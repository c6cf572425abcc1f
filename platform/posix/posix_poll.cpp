// The POSIX side of waiting: wake-up events and poll(2).
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/posix_net.h"

namespace posix_net {
namespace {

short PollEvents(int wanted) {
    short events = 0;
    if (wanted & kReadable) events |= POLLIN;
    if (wanted & kWritable) events |= POLLOUT;
    if (wanted & kUrgent) events |= POLLPRI;
    return events;
}

int ReadinessOf(short revents) {
    int ready = 0;
    if (revents & POLLIN) ready |= kReadable;
    if (revents & POLLOUT) ready |= kWritable;
    if (revents & POLLPRI) ready |= kUrgent;
    if (revents & (POLLHUP | POLLRDHUP)) ready |= kHungUp;
    if (revents & (POLLERR | POLLNVAL)) ready |= kFailed;
    return ready;
}

std::int64_t MonotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

int OpenWakeEvent() {
    int event = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return event < 0 ? -errno : event;
}

void SignalWakeEvent(int event) {
    std::uint64_t one = 1;
    // Nobody ever reads the event, so it stays readable; a full counter
    // (EAGAIN) is signalled already.
    while (::write(event, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

int WaitUntilReady(int socket, int wanted, int wakeEvent) {
    pollfd items[2] = {{socket, PollEvents(wanted), 0}, {wakeEvent, POLLIN, 0}};
    for (;;) {
        int result = ::poll(items, 2, -1);
        if (result < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        int ready = ReadinessOf(items[0].revents);
        if (items[1].revents != 0) ready |= kWoken;
        return ready;
    }
}

int PollItems(PollItem* items, std::size_t count, std::int64_t timeoutNs) {
    std::vector<pollfd> descriptors(count);
    for (std::size_t i = 0; i < count; ++i) {
        descriptors[i] = {items[i].descriptor, PollEvents(items[i].wanted), 0};
    }
    std::int64_t deadline = timeoutNs < 0 ? 0 : MonotonicNs() + timeoutNs;
    int result = 0;
    for (;;) {
        timespec limit{};
        timespec* limitPointer = nullptr;
        if (timeoutNs >= 0) {
            std::int64_t left = deadline - MonotonicNs();
            if (left < 0) left = 0;
            limit.tv_sec = static_cast<time_t>(left / 1000000000);
            limit.tv_nsec = static_cast<long>(left % 1000000000);
            limitPointer = &limit;
        }
        result = ::ppoll(descriptors.data(), descriptors.size(), limitPointer, nullptr);
        if (result >= 0) break;
        if (errno != EINTR) return -errno;
    }
    for (std::size_t i = 0; i < count; ++i) items[i].ready = ReadinessOf(descriptors[i].revents);
    return result;
}

}  // namespace posix_net
