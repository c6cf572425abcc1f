// The nested loop of modal dialogs and boxes, and their disabled owners.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/qt/geometry_metrics.h"
#include "platform/qt/message_queue.h"
#include "platform/qt/modal_loop.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_table.h"

namespace {

// How long one round of the loop may wait for something to happen before it
// looks at its condition again.
constexpr int kSliceMs = 20;

struct OwnerWatch {
    std::uint64_t id;
    HWND owner;
    std::function<void()> ownerGone;
};

// Window thread only.
std::vector<OwnerWatch>& Watches() {
    static auto* watches = new std::vector<OwnerWatch>;
    return *watches;
}

}  // namespace

std::uint64_t WatchOwner(HWND owner, std::function<void()> ownerGone) {
    static std::uint64_t lastId = 0;
    if (owner == nullptr) return 0;
    Watches().push_back({++lastId, owner, std::move(ownerGone)});
    return lastId;
}

void StopWatchingOwner(std::uint64_t watch) {
    std::erase_if(Watches(), [watch](const OwnerWatch& entry) { return entry.id == watch; });
}

void EndWhatIsOwnedBy(HWND window) {
    std::vector<std::function<void()>> ending;
    std::erase_if(Watches(), [&](OwnerWatch& entry) {
        if (entry.owner != window) return false;
        ending.push_back(std::move(entry.ownerGone));
        return true;
    });
    for (const auto& end : ending) end();
}

void RunModalLoop(const std::function<bool()>& done) {
    while (!done() && !WindowThreadEnded()) ProcessPendingMessages(kSliceMs);
}

void WakeModalLoop() {
    if (QCoreApplication::instance() == nullptr) return;
    if (QAbstractEventDispatcher* dispatcher =
            QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())) {
        dispatcher->wakeUp();
    }
}

HWND TopLevelOwner(HWND window) {
    while (window != nullptr && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(window);
        if (parent == nullptr) break;
        window = parent;
    }
    return window;
}

void PlaceOverOwner(QWidget* shown, HWND owner) {
    QWidget* ownerWidget = WidgetOf(TopLevelOwner(owner));
    if (ownerWidget == nullptr || !ownerWidget->isVisible()) return;
    ownerWidget = ownerWidget->window();
    shown->adjustSize();
    const QPoint centred = ownerWidget->frameGeometry().center() - shown->rect().center();
    // An owner at the desktop's edge would put half of the box past it.
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const POINT kept = KeptInside(desktop, {centred.x(), centred.y()}, shown->width(), shown->height());
    shown->move(kept.x, kept.y);
    shown->winId();
    if (shown->windowHandle() != nullptr) shown->windowHandle()->setTransientParent(ownerWidget->windowHandle());
}

OwnerDisabled::OwnerDisabled(HWND owner) {
    if (owner != nullptr && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        owner_ = owner;
    }
}

OwnerDisabled::~OwnerDisabled() { Release(); }

void OwnerDisabled::Release() {
    if (owner_ == nullptr) return;
    HWND owner = owner_;
    owner_ = nullptr;
    // A stale handle fails quietly: the owner may be gone by now.
    EnableWindow(owner, TRUE);
}
