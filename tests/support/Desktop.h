// What a test does on the desktop, the way a user does it, on either system:
// pump the window thread's loop, find a window or dialog, click, type, answer
// a box, read what a control shows. Implemented once per system
// (tests/support/linux/, tests/support/win32/), so the application's tests are
// the same source on both.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window_system.h"

// ---- The loop -------------------------------------------------------------

// Pumps the window thread's messages until `done` holds or the time is up;
// gives `done`'s last answer.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
void PumpFor(int ms);
// Waits without pumping, for what another thread brings about.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs `step` on the window thread every `intervalMs` from inside whatever
// loop runs there (a modal box's or dialog's own loop too) until it answers
// true; after `timeoutMs` the test fails and the open dialogs are closed.
void RepeatOnWindowThread(std::function<bool()> step, int intervalMs = 5);
void RepeatOnWindowThreadFor(int timeoutMs, std::function<bool()> step, int intervalMs = 5);
// Runs `step` once, `delayMs` from now, from inside whatever loop runs then;
// not at all once the test that asked for it has ended.
void OnWindowThreadAfter(int delayMs, std::function<void()> step);

// ---- Finding --------------------------------------------------------------

// The shown top-level windows and dialogs with this caption.
std::vector<HWND> VisibleWindowsTitled(const char* caption);
// All of the program's shown top-level windows and dialogs. Message boxes
// are among them only where the system makes them windows (Windows): look
// for those with OpenMessageBox.
std::vector<HWND> VisibleTopLevelWindows();

// ---- Activation -----------------------------------------------------------

// Makes the top-level `window` the active one, as the user does by clicking
// it or switching to it; false when it did not become active in time.
bool ActivateWindow(HWND window);

// ---- Reading --------------------------------------------------------------

std::string WindowText(HWND window);
std::string DialogItemText(HWND dialog, int id);
// The texts of a dialog's static controls, in their order.
std::vector<std::string> StaticTexts(HWND dialog);
// A child window's rectangle in its parent's client coordinates.
RECT PlacementInParent(HWND window);
// The sizes (width and height alike) of the icons the window shows, in its
// title bar and where the desktop shows it large.
std::vector<int> WindowIconSizes(HWND window);

// An entry of a window's menu bar: a popup with its items, a command with
// its id, or a separator.
struct MenuEntry {
    std::string text;
    UINT id = 0;
    bool separator = false;
    std::vector<MenuEntry> items;
};
// The window's menu bar, its popups in their order.
std::vector<MenuEntry> MenuBarOf(HWND window);

// ---- Clicking and typing --------------------------------------------------

// A click on a button as the user makes it: the button's own handler runs.
void Click(HWND button);
void ClickDialogButton(HWND dialog, int id);
// Picks the menu command `id` from the window's menu bar; returns once the
// command's handler has returned. False: the bar has no such item.
bool ChooseMenuCommand(HWND window, UINT id);
// A key pressed and released on the focused control `control`, with Ctrl
// held when `withCtrl` (pressed around it unless HoldCtrl holds it already);
// `virtualKey` is a VK_ code or an upper-case letter or digit.
void PressKey(HWND control, UINT virtualKey, bool withCtrl = false);
// The halves of a key press, for keys whose press and release other keys
// come between; Ctrl counts as HoldCtrl left it.
void KeyDown(HWND control, UINT virtualKey);
void KeyUp(HWND control, UINT virtualKey);
// Ctrl pressed down (or let go) on its own, for the gaps between keys.
void HoldCtrl(HWND control, bool down);
// Types `text` into the focused edit control, one character at a time.
void TypeText(HWND control, const std::string& text);

// ---- Message boxes --------------------------------------------------------

struct SeenMessageBox {
    std::string text;
    std::string title;
    bool hadOwner = false;
};

// The message box that is open now, if any.
bool OpenMessageBox(SeenMessageBox* seen = nullptr);
// Pumps until a message box is open.
bool WaitForMessageBox(SeenMessageBox* seen = nullptr, int timeoutMs = 5000);
// Answers the open message box with IDOK, IDCANCEL, IDYES, IDNO, IDRETRY…;
// an answer the box lacks presses its first button. False: no box open.
bool AnswerMessageBox(int answer);
// The number of buttons the open message box shows; 0 when none is open.
int MessageBoxButtonCount();

// Answers every message box that opens while it lives, from inside the box's
// own loop, with the next of `answers` (the last one once they are used up),
// and keeps what each box showed.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::vector<int> answers);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    const std::vector<SeenMessageBox>& seen() const;
    // Runs before each answer, with the index of the box in seen().
    void BeforeAnswer(std::function<void(std::size_t)> hook);

private:
    struct State;
    State* state;
};

// ---- The open-file dialog -------------------------------------------------

bool FileDialogOpen();
// Types `path` into the dialog's name field and presses its "Öffnen".
bool TypeIntoFileDialogAndOpen(const std::string& path);
bool CancelFileDialog();
// The open-file dialog's outer rectangle on the screen (right and bottom
// just outside it); false when none is open.
bool FileDialogFrame(RECT* frame);

// ---- The window manager ---------------------------------------------------

// The close request the user makes with the title bar's close button. On
// Qt's offscreen platform, with no window manager to ask, the window gets
// the close event that the request brings.
bool RequestClose(HWND window, std::string* error);
// One move-and-resize of a top-level window to the outer rectangle `frame`,
// as the window manager does it for a drag of an edge; where a real window
// manager runs (openbox on X11), the user's drag of its frame by the mouse,
// which the manager may stop short.
bool RequestMoveResize(HWND window, const RECT& frame, std::string* error);
// The close that reaches a window also while a modal box or dialog of its own
// disables it: on X11 the window manager's close request, as RequestClose,
// which the window manager sends whatever the window's state; on Windows,
// where a disabled window takes no close command (its title bar's close
// button and the taskbar's close do nothing), the WM_CLOSE that another
// program or the task manager's "End task" sends it.
bool RequestCloseFromOutside(HWND window, std::string* error);

// ---- By the mouse ---------------------------------------------------------

// A click as the user's mouse makes it, for tests of what happens while the
// control's own mouse handling is still below the handler it started (the
// handler opens a modal loop in which the window goes): pressed and released
// over the middle of the button; for the menu, its title clicked in the bar,
// then the item in the opened menu. Both return at once; the click and what
// it starts run from steps of their own on the window thread. On the Qt
// layer, should the clicked widget be deleted while its click is being
// handled, the process ends at once with exit code 6 and says so. False: the
// bar has no such item.
void ClickByMouse(HWND button);
bool ChooseMenuCommandByMouse(HWND window, UINT id);
