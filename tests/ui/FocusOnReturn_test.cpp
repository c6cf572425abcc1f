// The keyboard focus when the user leaves the main window for another
// program's window and comes back to it.
#include <gtest/gtest.h>

#include "tests/support/Desktop.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/TestWindowClass.h"

namespace {

using FocusOnReturn = ProgramWindowTest;

constexpr char kOtherClass[] = "KestruneOtherProgram";

LRESULT CALLBACK OtherProgramProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct FocusCase {
    const char* name;
    HWND AppContext::*control;
};

const FocusCase focusCases[] = {
    {"ServerField", &AppContext::hostEdit},
    {"PortField", &AppContext::portEdit},
};

TEST_F(FocusOnReturn, TheControlThatHadTheFocusHasItAgain) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_NE(RegisterTestWindowClass(kOtherClass, OtherProgramProc, instance), 0);
    ASSERT_TRUE(ActivateWindow(app.mainWindow)) << "the main window did not become active";
    for (const FocusCase& c : focusCases) {
        SCOPED_TRACE(c.name);
        const HWND control = app.*c.control;
        SetFocus(control);
        ASSERT_EQ(GetFocus(), control);

        const HWND other = CreateWindowExA(0, kOtherClass, "anderes Programm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60,
                                           240, 120, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(ActivateWindow(other)) << "the other window did not become active";
        EXPECT_NE(GetFocus(), control) << "the focus stayed in the main window while the other one was active";

        EXPECT_TRUE(ActivateWindow(app.mainWindow)) << "the main window did not become active again";
        EXPECT_EQ(GetFocus(), control) << "the focus did not come back to the control that had it";
        DestroyWindow(other);
        PumpFor(10);
    }
    UnregisterClassA(kOtherClass, instance);
}

}  // namespace
