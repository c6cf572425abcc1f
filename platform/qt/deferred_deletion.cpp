#include "platform/qt/deferred_deletion.h"
#include "platform/qt/thread_handoff.h"

#include <QObject>
#include <QPointer>
#include <vector>

namespace {

// Window thread only. Objects that go with a parent of theirs leave a null
// pointer behind.
std::vector<QPointer<QObject>>& Unused() {
    static auto* unused = new std::vector<QPointer<QObject>>;
    return *unused;
}

void DeleteAtWindowThreadEnd() {
    static const bool registered = [] {
        // The main loop is over by then: nothing of ours is on the stack.
        OnWindowThreadEnd([] {
            if (IsWindowThread() && LayerAliveHere()) DeleteUnusedObjects();
        });
        return true;
    }();
    (void)registered;
}

}  // namespace

void DeleteWhenUnused(QObject* object) {
    if (object == nullptr) return;
    DeleteAtWindowThreadEnd();
    Unused().emplace_back(object);
}

void DeleteUnusedObjects() {
    if (CalloutDepth() != 0) return;
    // Deleting one may hand over more (a widget's destruction runs code).
    while (!Unused().empty()) {
        std::vector<QPointer<QObject>> batch;
        batch.swap(Unused());
        for (const QPointer<QObject>& object : batch) delete object.data();
    }
}
