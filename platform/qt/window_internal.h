// What the parts of the Qt window-system layer share among themselves, and
// what the process entry and the test pump need of it. Not for application
// code, which sees only platform/window_system.h.
#pragma once

#include <functional>

#include "platform/posix/kernel_internal.h"
#include "platform/window_system.h"

class QWidget;
class QMenuBar;
class QIcon;

// True on the thread that created Qt's application object.
bool IsWindowThread();

// Runs call on the window thread and returns after it has run there. On the
// window thread it runs directly. Returns false without running it once the
// window thread has ended (EndWindowThread) or before Qt's application object
// exists with no window thread to serve it.
bool RunOnWindowThread(const std::function<void()>& call);

// Called once the main loop is over: from then on calls from other threads
// return at once (failing as calls on a destroyed window do), open message
// boxes are closed and waits on the window thread end.
void EndWindowThread();
bool WindowThreadEnded();
// Calls handed over from other threads that wait for the window thread to
// take them.
int HandOffsWaiting();
// Registers a callback run by EndWindowThread (for waits to wake up).
void OnWindowThreadEnd(const std::function<void()>& callback);

// The widget behind a window handle, null for a handle that names no window
// any more; and the handle of a widget that belongs to a window.
QWidget* WidgetOf(HWND window);
HWND HandleOf(const QWidget* widget);

// The QIcon behind an icon handle (empty for null or a stale handle).
QIcon IconOf(HICON icon);

// Dialog navigation inside a modal dialog's loop: Return presses the default
// button, Escape sends IDCANCEL. The core's key path asks the hook first;
// true means the key was taken and goes no further.
using DialogKeyHook = bool (*)(HWND focus, int virtualKey, bool keyDown);
void SetDialogKeyHook(DialogKeyHook hook);

// Handles Qt events, calls handed over from other threads and the messages
// queued for the thread (key messages through TranslateMessage and
// DispatchMessageA; a WM_QUIT stays queued for GetMessageA) for up to maxMs.
// Tests drive the window thread with it where the program runs GetMessageA.
void ProcessPendingMessages(int maxMs);

// Provided by the resource part of the layer: the menu bar built from a menu
// resource, whose items send WM_COMMAND with their id to window; null when
// the module has no such menu.
QMenuBar* LoadMenuBar(HWND window, HINSTANCE instance, LPCSTR menuName);
