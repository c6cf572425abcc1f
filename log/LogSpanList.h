// Length and kind of every piece appended to the log, in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "log/LogKind.h"

struct LogSpan {
    std::int32_t length;
    std::int32_t kind;
};

class LogSpanList {
public:
    LogSpanList();
    ~LogSpanList();
    LogSpanList(const LogSpanList&) = delete;
    LogSpanList& operator=(const LogSpanList&) = delete;

    // Adds a copy of the size bytes at record as the new last entry.
    void Append(const void* record, std::size_t size);
    std::int32_t GetCount() const;
    // The stored copy at index, or null when there is none. Valid until
    // the record is removed or the list goes.
    void* GetAt(std::int32_t index) const;
    // Releases the first count records (all there are, at most): the log
    // drops its oldest pieces with their text.
    void RemoveFirst(std::int32_t count);

private:
    struct Node {
        void* record;
        Node* next;
    };
    Node* head;
    Node* tail;  // so that appending does not walk the list
    std::int32_t count;
};
