// A top-level window of a test class for tests of the window-system layer:
// its procedure records every message it gets and passes it on to the
// default procedure.
#pragma once

#include <vector>

#include "platform/window_system.h"

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow {
public:
    explicit RecordingWindow(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int x = 100, int y = 100, int width = 400,
                             int height = 300);
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND handle() const { return window; }
    const std::vector<RecordedMessage>& messages() const { return received; }
    // The ids (low words) of the WM_COMMAND messages received, in order.
    std::vector<WORD> Commands() const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window = nullptr;
    std::vector<RecordedMessage> received;
};
