// Threads, their handles, time and the process id: kernel objects of the
// layer's own, usable from any thread and at any time of the process (no
// window thread needed).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <sys/prctl.h>
#include <unistd.h>

#include "platform/kernel.h"

namespace {

struct ThreadObject {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    DWORD exitCode = 0;
};

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<ThreadObject>> threads;
    std::uintptr_t nextHandle = 0x1000;  // handles are never reused within the process
};

HandleTable& Handles() {
    static HandleTable* table = new HandleTable;  // outlives every thread
    return *table;
}

std::atomic<DWORD>& NextThreadId() {
    static std::atomic<DWORD>* next = new std::atomic<DWORD>(0x100);
    return *next;
}

thread_local DWORD currentThreadId = 0;

std::shared_ptr<ThreadObject> FindThread(HANDLE handle) {
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.threads.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.threads.end() ? nullptr : it->second;
}

}  // namespace

DWORD GetCurrentThreadId() {
    if (currentThreadId == 0) currentThreadId = NextThreadId().fetch_add(4);
    return currentThreadId;
}

HANDLE CreateThread(void*, std::size_t stackSize, LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags,
                    DWORD* threadId) {
    constexpr DWORD kCreateSuspended = 0x4;
    if (!routine || (flags & kCreateSuspended)) return nullptr;  // threads here always start at once
    (void)stackSize;
    auto thread = std::make_shared<ThreadObject>();
    const DWORD id = NextThreadId().fetch_add(4);
    std::uintptr_t handle = 0;
    {
        HandleTable& table = Handles();
        std::lock_guard<std::mutex> lock(table.mutex);
        handle = table.nextHandle;
        table.nextHandle += 4;
        table.threads.emplace(handle, thread);
    }
    try {
        std::thread([thread, id, routine, parameter] {
            currentThreadId = id;
            const DWORD exitCode = routine(parameter);
            {
                std::lock_guard<std::mutex> lock(thread->mutex);
                thread->finished = true;
                thread->exitCode = exitCode;
            }
            thread->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        HandleTable& table = Handles();
        std::lock_guard<std::mutex> lock(table.mutex);
        table.threads.erase(handle);
        return nullptr;
    }
    if (threadId) *threadId = id;
    return reinterpret_cast<HANDLE>(handle);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    const std::shared_ptr<ThreadObject> thread = FindThread(handle);
    if (!thread) return WAIT_FAILED;
    std::unique_lock<std::mutex> lock(thread->mutex);
    if (milliseconds == INFINITE) {
        thread->ended.wait(lock, [&] { return thread->finished; });
        return WAIT_OBJECT_0;
    }
    const bool finished =
        thread->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return thread->finished; });
    return finished ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL CloseHandle(HANDLE handle) {
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.threads.erase(reinterpret_cast<std::uintptr_t>(handle)) ? TRUE : FALSE;
}

void Sleep(DWORD milliseconds) {
    // Without it each sleep lasts the thread's timer slack (50 us) longer:
    // the worker's period is its tick and Sleep(50).
    static thread_local const bool precise = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)precise;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
