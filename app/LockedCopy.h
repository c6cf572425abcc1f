// A copy of a field that the other thread may change, taken under the lock
// that guards it and held for the copy alone.
#pragma once

#include <mutex>

template <class Mutex, class Field>
Field CopyUnderLock(Mutex& guard, const Field& field) {
    std::lock_guard<Mutex> lock(guard);
    return field;
}
