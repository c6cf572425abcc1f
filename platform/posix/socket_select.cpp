// select over poll(2), and the fd_set operations. Readiness is reported as
// the platform reports it, for the socket's state rather than Linux's.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/posix/posix_net.h"
#include "platform/posix/socket_table.h"

namespace {

enum SetKind { kRead, kWrite, kError, kSetKinds };

// One socket of the call, however many of its sets hold it.
struct Watched {
    SocketRef entry;
    bool in[kSetKinds] = {};
    bool marked[kSetKinds] = {};
};

// Polling a socket is only asked for what its state can give: a socket that
// is neither connected nor listening is never readable (Linux reports a
// fresh or bound socket readable and hung up), and only a connected one is
// writable or has urgent data.
int WantedOf(const Watched& watched) {
    SocketState state = watched.entry->state.load();
    bool connected = state == SocketState::kConnected;
    int wanted = 0;
    if (watched.in[kRead] && (connected || state == SocketState::kListening)) wanted |= posix_net::kReadable;
    if (watched.in[kWrite] && connected) wanted |= posix_net::kWritable;
    if (watched.in[kError] && connected) wanted |= posix_net::kUrgent;
    return wanted;
}

// Marks what a poll result means for each set; true when anything is marked.
bool Mark(Watched& watched, int wanted, int ready) {
    if (watched.entry->Closing()) return false;
    bool broken = (ready & (posix_net::kHungUp | posix_net::kFailed)) != 0 || watched.entry->lostError.load() != 0;
    // A closed or reset connection is readable: recv returns at once with 0
    // or the error. So is a listening socket with a client waiting.
    watched.marked[kRead] = (wanted & posix_net::kReadable) && ((ready & posix_net::kReadable) || broken);
    watched.marked[kWrite] = (wanted & posix_net::kWritable) && ((ready & posix_net::kWritable) || broken);
    watched.marked[kError] = (wanted & posix_net::kUrgent) && (ready & posix_net::kUrgent);
    return watched.marked[kRead] || watched.marked[kWrite] || watched.marked[kError];
}

// The time-out in nanoseconds, or -1 for none; false for a negative one.
bool TimeoutNs(const timeval* timeout, std::int64_t* ns) {
    if (timeout == nullptr) {
        *ns = -1;
        return true;
    }
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return false;
    // Beyond a few years a wait is as good as endless; the cap keeps the
    // deadline arithmetic from overflowing.
    constexpr std::int64_t kMaxSeconds = 100000000;
    std::int64_t seconds = timeout->tv_sec < kMaxSeconds ? timeout->tv_sec : kMaxSeconds;
    seconds += timeout->tv_usec / 1000000;
    *ns = seconds * 1000000000 + (timeout->tv_usec % 1000000) * 1000;
    return true;
}

// Collects the sockets of the sets, and for each place in a set the index
// of its socket; a Windows Sockets code on failure.
int Gather(fd_set* sets[kSetKinds], std::vector<Watched>* watched, std::vector<std::size_t> places[kSetKinds]) {
    SocketTable& table = SocketTable::Instance();
    for (int kind = 0; kind < kSetKinds; ++kind) {
        if (sets[kind] == nullptr) continue;
        for (u_int i = 0; i < sets[kind]->fd_count; ++i) {
            SocketRef entry = table.Find(sets[kind]->fd_array[i]);
            if (entry == nullptr) return WSAENOTSOCK;
            std::size_t slot = 0;
            while (slot < watched->size() && (*watched)[slot].entry != entry) ++slot;
            if (slot == watched->size()) watched->push_back(Watched{entry});
            (*watched)[slot].in[kind] = true;
            places[kind].push_back(slot);
        }
    }
    return 0;
}

// Leaves in each set only its marked sockets, in their order; returns how
// many marks there are in all.
int Rewrite(fd_set* sets[kSetKinds], const std::vector<Watched>& watched,
            const std::vector<std::size_t> places[kSetKinds]) {
    int total = 0;
    for (int kind = 0; kind < kSetKinds; ++kind) {
        fd_set* set = sets[kind];
        if (set == nullptr) continue;
        u_int kept = 0;
        for (u_int i = 0; i < set->fd_count; ++i) {
            if (watched[places[kind][i]].marked[kind]) set->fd_array[kept++] = set->fd_array[i];
        }
        set->fd_count = kept;
        total += static_cast<int>(kept);
    }
    return total;
}

// A failed select marks nothing, so no caller goes on to a recv or accept
// on the strength of a set it left as it was.
int FailEmptying(fd_set* sets[kSetKinds], int error) {
    for (int kind = 0; kind < kSetKinds; ++kind) {
        if (sets[kind] != nullptr) sets[kind]->fd_count = 0;
    }
    return FailWith(error);
}

}  // namespace

int select(int, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, const timeval* timeout) {
    fd_set* sets[kSetKinds] = {readSet, writeSet, errorSet};
    if (!SocketTable::Instance().Started()) return FailEmptying(sets, WSANOTINITIALISED);
    u_int count = 0;
    for (fd_set* set : sets) {
        if (set == nullptr) continue;
        if (set->fd_count > FD_SETSIZE) return FailEmptying(sets, WSAEINVAL);
        count += set->fd_count;
    }
    std::int64_t timeoutNs;
    if (count == 0 || !TimeoutNs(timeout, &timeoutNs)) return FailEmptying(sets, WSAEINVAL);
    std::vector<Watched> watched;
    std::vector<std::size_t> places[kSetKinds];
    if (int error = Gather(sets, &watched, places)) return FailEmptying(sets, error);

    // One poll item per socket; while the call may wait, one more per
    // socket for its wake-up event, so that closing one of them ends it.
    bool waits = timeoutNs != 0;
    std::vector<posix_net::PollItem> items;
    std::vector<int> wanted;
    for (const Watched& known : watched) {
        wanted.push_back(WantedOf(known));
        items.push_back({wanted.back() != 0 ? known.entry->descriptor : -1, wanted.back(), 0});
    }
    if (waits) {
        for (const Watched& known : watched) items.push_back({known.entry->wakeEvent, posix_net::kReadable, 0});
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(timeoutNs < 0 ? 0 : timeoutNs);
    for (;;) {
        std::int64_t left = timeoutNs < 0
                                ? -1
                                : std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                deadline - std::chrono::steady_clock::now())
                                                                .count());
        int result = posix_net::PollItems(items.data(), items.size(), left);
        if (result < 0) return FailEmptying(sets, WsaErrorFromErrno(-result));
        bool anyMarked = false;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            anyMarked = Mark(watched[i], wanted[i], items[i].ready) || anyMarked;
            if (waits && (items[watched.size() + i].ready != 0 || watched[i].entry->Closing())) {
                return FailEmptying(sets, WSAEINTR);
            }
        }
        if (anyMarked || result == 0) break;
        // Only hang-ups on sockets for which they mean nothing (urgent data
        // asked for): leave those out and wait on.
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (items[i].ready != 0) items[i].descriptor = -1;
        }
    }
    return Rewrite(sets, watched, places);
}

int WSAFDIsSet(SOCKET s, fd_set* set) {
    if (set == nullptr) return 0;
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
        if (set->fd_array[i] == s) return 1;
    }
    return 0;
}

void FdSetAdd(SOCKET s, fd_set* set) {
    if (set == nullptr || WSAFDIsSet(s, set)) return;
    // A full set takes no more, as the platform's FD_SET.
    if (set->fd_count < FD_SETSIZE) set->fd_array[set->fd_count++] = s;
}
