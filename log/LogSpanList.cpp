#include "log/LogSpanList.h"

#include <cstring>
#include <new>

LogSpanList::LogSpanList() : head(nullptr), tail(nullptr), count(0) {}

LogSpanList::~LogSpanList() { RemoveFirst(count); }

void LogSpanList::RemoveFirst(std::int32_t removed) {
    for (; removed > 0 && head; --removed) {
        Node* next = head->next;
        delete[] static_cast<char*>(head->record);
        delete head;
        head = next;
        --count;
    }
    if (!head) tail = nullptr;
}

void LogSpanList::Append(const void* record, std::size_t size) {
    // Out of memory drops this one record rather than ending the program;
    // the list itself stays consistent.
    Node* node = new (std::nothrow) Node{nullptr, nullptr};
    if (!node) return;
    char* copy = new (std::nothrow) char[size + 2];
    if (!copy) {
        delete node;
        return;
    }
    if (size) std::memcpy(copy, record, size);
    node->record = copy;
    if (tail) {
        tail->next = node;
    } else {
        head = node;
    }
    tail = node;
    ++count;
}

std::int32_t LogSpanList::GetCount() const { return count; }

void* LogSpanList::GetAt(std::int32_t index) const {
    if (!head || index < 0 || index >= count) return nullptr;
    // The newest record is the one asked for after every append.
    if (index == count - 1) return tail->record;
    Node* node = head;
    for (std::int32_t step = 0; step < index; ++step) node = node->next;
    return node->record;
}
