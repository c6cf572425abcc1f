// Disabled texts are drawn in the platform's GrayText (#6D6D6D), which can be
// read on the dialog colour, not in Qt's light grey: the status group's
// caption, its labels and a button, each disabled as the program disables
// them, with the program's font.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

struct DisabledCase {
    const char* name;
    const char* className;
    const char* text;
    DWORD style;
};

void PrintTo(const DisabledCase& c, std::ostream* out) { *out << c.name; }

const DisabledCase disabledCases[] = {
    {"GroupCaption", "Button", "Status : Verbindungsaufbau fehlgeschlagen", BS_GROUPBOX},
    {"Label", "Static", "empfangene Bytes : 1234", 0},
    {"Button", "Button", "Senden", 0},
};

class DisabledText : public testing::TestWithParam<DisabledCase> {};

TEST_P(DisabledText, IsDrawnInTheSystemsGrayText) {
    RegisterTestWindowClass("Kestrune.DisabledText", DefWindowProcA, ModuleInstance());
    HWND main = CreateWindowExA(0, "Kestrune.DisabledText", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 200, GetDesktopWindow(),
                                nullptr, ModuleInstance(), nullptr);
    ASSERT_NE(main, nullptr);
    HWND control = CreateWindowExA(0, GetParam().className, GetParam().text, WS_CHILD | WS_VISIBLE | GetParam().style,
                                   2, 10, 468, 70, main, nullptr, ModuleInstance(), nullptr);
    ASSERT_NE(control, nullptr);
    HFONT font = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH, "Arial");
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EnableWindow(control, FALSE);
    const QImage image = WidgetOf(control)->grab().toImage();
    // The darkest pixel is the core of a stroke of the text, in the text's
    // colour (the frame lines are lighter than the caption on the platform).
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    EXPECT_NEAR(darkest, 0x6D, 0x18);
    DestroyWindow(main);
}

INSTANTIATE_TEST_SUITE_P(Controls, DisabledText, testing::ValuesIn(disabledCases),
                         [](const testing::TestParamInfo<DisabledCase>& info) { return std::string(info.param.name); });

}  // namespace
