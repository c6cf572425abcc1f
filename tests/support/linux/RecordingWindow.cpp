/*
 * Creates a window whose messages are kept in order for a test to inspect. All such windows share
 * one procedure, which finds the right record by handle in a map; until CreateWindowExA returns,
 * the creating pointer stands in for the missing entry.
 */
#include "tests/support/linux/RecordingWindow.h"

#include <map>

#include "platform/posix/kernel_internal.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr char className[] = "Kestrune.RecordingWindow";

std::map<HWND, std::vector<RecordedMessage>*>& Records() {
    static std::map<HWND, std::vector<RecordedMessage>*> records;
    return records;
}

// Messages sent during CreateWindowExA, before the handle is known.
std::vector<RecordedMessage>* creating = nullptr;

}  // namespace

RecordingWindow::RecordingWindow(DWORD style, int x, int y, int width, int height) {
    RegisterTestWindowClass(className, &RecordingWindow::Procedure, ModuleInstance());
    creating = &received;
    window =
        CreateWindowExA(0, className, "Probe", style, x, y, width, height, nullptr, nullptr, ModuleInstance(), nullptr);
    creating = nullptr;
    // The map points into this object, which therefore must stay where it is while the window is
    // registered.
    if (window != nullptr) Records()[window] = &received;
}

RecordingWindow::~RecordingWindow() {
    // Erased first, so the messages of the destruction no longer reach this record. The test may
    // have destroyed the window already.
    Records().erase(window);
    if (IsWindow(window)) DestroyWindow(window);
}

std::vector<WORD> RecordingWindow::Commands() const {
    std::vector<WORD> ids;
    for (const RecordedMessage& m : received) {
        if (m.message == WM_COMMAND) ids.push_back(LOWORD(m.wParam));
    }
    return ids;
}

LRESULT CALLBACK RecordingWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = Records().find(window);
    std::vector<RecordedMessage>* record = found != Records().end() ? found->second : creating;
    if (record != nullptr) record->push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}
