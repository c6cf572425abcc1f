// The handle table and the lifetime of one socket.
#include "platform/posix/socket_table.h"

#include "platform/posix/posix_net.h"

SocketEntry::SocketEntry(int descriptor, int wakeEvent, SocketState initial)
    : descriptor(descriptor), wakeEvent(wakeEvent), state(initial) {}

SocketEntry::~SocketEntry() {
    posix_net::CloseDescriptor(descriptor);
    posix_net::CloseDescriptor(wakeEvent);
}

void SocketEntry::BeginClose() {
    closing.store(true, std::memory_order_release);
    posix_net::SignalWakeEvent(wakeEvent);
}

SocketTable& SocketTable::Instance() {
    // Never destroyed: the application object uses sockets from its
    // constructor, before main, until its destructor, after main.
    static SocketTable* table = new SocketTable;
    return *table;
}

void SocketTable::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++startCount_;
}

bool SocketTable::Stop(std::vector<SocketRef>* closed) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (startCount_ == 0) return false;
    if (--startCount_ == 0) {
        for (auto& slot : sockets_) closed->push_back(std::move(slot.second));
        sockets_.clear();
    }
    return true;
}

bool SocketTable::Started() {
    std::lock_guard<std::mutex> lock(mutex_);
    return startCount_ > 0;
}

SOCKET SocketTable::Add(SocketRef entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (startCount_ == 0) {
        // Cleaned up while the socket was being made: it closes with entry.
        FailWith(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    SOCKET handle = nextHandle_;
    nextHandle_ += 4;
    sockets_.emplace(handle, std::move(entry));
    return handle;
}

SocketRef SocketTable::Find(SOCKET handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto slot = sockets_.find(handle);
    return slot == sockets_.end() ? nullptr : slot->second;
}

SocketRef SocketTable::Remove(SOCKET handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto slot = sockets_.find(handle);
    if (slot == sockets_.end()) return nullptr;
    SocketRef entry = std::move(slot->second);
    sockets_.erase(slot);
    return entry;
}

std::vector<SocketRef> SocketTable::Snapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SocketRef> entries;
    entries.reserve(sockets_.size());
    for (const auto& slot : sockets_) entries.push_back(slot.second);
    return entries;
}

SocketRef AcquireSocket(SOCKET handle) {
    SocketTable& table = SocketTable::Instance();
    if (!table.Started()) {
        FailWith(WSANOTINITIALISED);
        return nullptr;
    }
    SocketRef entry = table.Find(handle);
    if (entry == nullptr) FailWith(WSAENOTSOCK);
    return entry;
}

SOCKET AddDescriptor(int descriptor, SocketState initial) {
    if (descriptor < 0) {
        FailWith(WsaErrorFromErrno(-descriptor));
        return INVALID_SOCKET;
    }
    int wakeEvent = posix_net::OpenWakeEvent();
    if (wakeEvent < 0) {
        posix_net::CloseDescriptor(descriptor);
        FailWith(WsaErrorFromErrno(-wakeEvent));
        return INVALID_SOCKET;
    }
    return SocketTable::Instance().Add(std::make_shared<SocketEntry>(descriptor, wakeEvent, initial));
}

int WaitOn(const SocketEntry& entry, int wanted, int* ready) {
    int result = posix_net::WaitUntilReady(entry.descriptor, wanted, entry.wakeEvent);
    if (result < 0) return WsaErrorFromErrno(-result);
    if (ready != nullptr) *ready = result;
    return (result & posix_net::kWoken) ? WSAEINTR : 0;
}
