// The main window's sixteen controls as real windows of their classes,
// children of one test window, stored in app's fields (as CreateControls
// does) so that application code can work on them without the real main
// window.
#pragma once

#include <vector>

#include "platform/window_system.h"

class TestControls {
public:
    TestControls();
    ~TestControls();
    TestControls(const TestControls&) = delete;
    TestControls& operator=(const TestControls&) = delete;

    HWND parent() const { return window; }
    // All sixteen, with their field names for messages.
    struct Named {
        const char* name;
        HWND control;
    };
    std::vector<Named> All() const;

    // The state of the own server with its client up and a file send under
    // way, set by hand rather than through a connection: the flags, the
    // connection controls enabled and "Trennen" on the connect button.
    void SetServerConnectionUp() const;

private:
    HWND window = nullptr;
};
