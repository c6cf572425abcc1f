// What modal dialogs, message boxes and the open-file dialog share: the
// nested loop that keeps the window thread serving while they are open, and
// the owner that is disabled meanwhile.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/window_system.h"

class QWidget;

// Serves Qt events, calls handed over from other threads and the thread's
// queued messages until done() holds or the window thread has ended. A
// WM_QUIT stays queued for the main loop.
void RunModalLoop(const std::function<bool()>& done);
// Makes a waiting RunModalLoop look at its condition again.
void WakeModalLoop();

// The top-level window of window (itself when it is not a child); null for null.
HWND TopLevelOwner(HWND window);

// Centres a box or dialog about to be shown over the top-level window of
// owner, when that is visible, and keeps it above that window without making
// it a Qt child (whose disabling would disable the box too).
void PlaceOverOwner(QWidget* shown, HWND owner);

// Message boxes and open-file dialogs are no windows of the layer's table,
// yet they go with the window that owns them, as owned windows do: while one
// is open, ownerGone is registered to end it when its owner is destroyed.
// Window thread; an owner of null is never destroyed.
std::uint64_t WatchOwner(HWND owner, std::function<void()> ownerGone);
void StopWatchingOwner(std::uint64_t watch);
// Ends what is watched for window, as it is being destroyed.
void EndWhatIsOwnedBy(HWND window);

// Disables a window for as long as a modal box or dialog is open, and
// enables it again once, if it was enabled before.
class OwnerDisabled {
public:
    explicit OwnerDisabled(HWND owner);
    ~OwnerDisabled();
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;
    void Release();

private:
    HWND owner_ = nullptr;
};
