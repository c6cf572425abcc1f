// Message boxes on Windows: the system's MessageBoxA dialog (class
// "#32770"), its text in the static control 0xFFFF and its buttons by their
// IDOK, IDYES, ... ids. The program's own dialogs have their dialog
// procedure in the program; a message box's is the system's.
#include <cstdint>
#include <cstring>
#include <map>

#include "tests/support/MessageBoxWindows.h"
#include "tests/support/win32/SystemDialogs.h"

namespace {

HWND WindowOf(const ShownBox& shown) { return static_cast<HWND>(const_cast<void*>(shown.box)); }

// The box's number, given the first time the box is seen: the system hands
// a destroyed window's handle out again.
std::uint64_t IdOf(HWND box) {
    static std::uint64_t last = 0;
    constexpr const char kProperty[] = "KestruneTestBoxId";
    if (HANDLE id = GetPropA(box, kProperty)) return reinterpret_cast<std::uintptr_t>(id);
    SetPropA(box, kProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(++last)));
    return last;
}

bool IsShownButton(HWND control) {
    char className[16] = {};
    return control != nullptr && IsWindowVisible(control) && GetClassNameA(control, className, sizeof className) > 0 &&
           lstrcmpiA(className, "Button") == 0;
}

BOOL CALLBACK Leftmost(HWND control, LPARAM data) {
    auto* best = reinterpret_cast<std::pair<HWND, LONG>*>(data);
    RECT place{};
    if (IsShownButton(control) && GetWindowRect(control, &place) &&
        (best->first == nullptr || place.left < best->second)) {
        *best = {control, place.left};
    }
    return TRUE;
}

// The box's button for the answer, or the first one, left to right.
HWND ButtonFor(HWND box, int answer) {
    HWND button = GetDlgItem(box, answer);
    if (IsShownButton(button)) return button;
    std::pair<HWND, LONG> first{nullptr, 0};
    EnumChildWindows(box, Leftmost, reinterpret_cast<LPARAM>(&first));
    return first.first;
}

bool OfThisThread(HWND box) { return GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId(); }

// The repeated steps by their timer; window thread only.
std::map<UINT_PTR, std::function<void()>>& Steps() {
    static auto* steps = new std::map<UINT_PTR, std::function<void()>>;
    return *steps;
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR timer, DWORD) {
    auto found = Steps().find(timer);
    if (found == Steps().end()) return;
    const std::function<void()> step = found->second;  // the step may stop itself
    step();
}

}  // namespace

std::vector<ShownBox> ShownMessageBoxes() {
    std::vector<ShownBox> boxes;
    for (HWND box : OpenMessageBoxWindows()) boxes.push_back({box, IdOf(box)});
    return boxes;
}

SeenMessageBox SeenOfBox(const ShownBox& shown) {
    HWND box = WindowOf(shown);
    SeenMessageBox seen;
    seen.text = DialogItemText(box, kMessageBoxTextId);
    seen.title = WindowText(box);
    seen.hadOwner = GetWindow(box, GW_OWNER) != nullptr;
    return seen;
}

// A box of this thread is clicked at once, from inside its loop; one of
// another thread gets the click in its own loop.
void AnswerBox(const ShownBox& shown, int answer) {
    HWND box = WindowOf(shown);
    HWND button = ButtonFor(box, answer);
    if (button == nullptr) return;
    if (OfThisThread(box)) {
        SendMessageA(button, BM_CLICK, 0, 0);
    } else {
        PostMessageA(button, BM_CLICK, 0, 0);
    }
}

void CloseBoxThatStayed(const ShownBox& shown) {
    HWND box = WindowOf(shown);
    if (OfThisThread(box)) {
        EndDialog(box, IDCANCEL);
    } else {
        AnswerBox(shown, IDCANCEL);
    }
}

std::function<void()> RepeatOnWindowThread(std::function<void()> step) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, RunStep);
    if (timer == 0) return {};
    Steps()[timer] = std::move(step);
    return [timer] {
        KillTimer(nullptr, timer);
        Steps().erase(timer);
    };
}
