// Window objects and procedures: subclassing, creation and destruction,
// default text storage, stale handles.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr char kClassName[] = "Kestrune.ProcedureTest";

std::vector<std::pair<HWND, UINT>>& Log() {
    static std::vector<std::pair<HWND, UINT>> log;
    return log;
}

LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({window, message});
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FailingCreateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return -1;
    return LoggingProc(window, message, wParam, lParam);
}

class ProcedureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(RegisterTestWindowClass(kClassName, LoggingProc, ModuleInstance()), 0);
        main_ = CreateWindowExA(0, kClassName, "Haupt", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, GetDesktopWindow(),
                                nullptr, ModuleInstance(), nullptr);
        ASSERT_NE(main_, nullptr);
    }

    HWND Child(const char* className, const char* text, DWORD style = 0, int id = 0, HWND parent = nullptr) {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20,
                               parent ? parent : main_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               ModuleInstance(), nullptr);
    }

    HWND main_ = nullptr;
};

// A subclass of the rich edit that swallows what its table says.
struct SwallowCase {
    const char* name;
    UINT message;
    bool swallow;
    const char* textAfter;
};

void PrintTo(const SwallowCase& c, std::ostream* os) { *os << c.name; }

UINT swallowedMessage = 0;
WNDPROC previousProc = nullptr;

LRESULT CALLBACK SwallowingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == swallowedMessage) return 0;
    return CallWindowProcA(previousProc, window, message, wParam, lParam);
}

class SubclassTest : public ProcedureTest, public testing::WithParamInterface<SwallowCase> {};

TEST_P(SubclassTest, TheChainDecidesWhatReachesTheControl) {
    const SwallowCase& c = GetParam();
    HWND edit = Child("RichEdit", "ab", ES_MULTILINE);
    ASSERT_NE(edit, nullptr);
    previousProc =
        reinterpret_cast<WNDPROC>(SetWindowLongA(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SwallowingProc)));
    ASSERT_NE(previousProc, nullptr);
    EXPECT_EQ(GetWindowLongA(edit, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(SwallowingProc));
    swallowedMessage = c.swallow ? c.message : 0;

    SendMessageA(edit, EM_SETSEL, 2, 2);
    if (c.message == WM_SETTEXT) SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("xyz"));
    if (c.message == WM_CHAR) SendMessageA(edit, WM_CHAR, 'c', 0);
    if (c.message == EM_REPLACESEL) SendMessageA(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\r\n"));
    swallowedMessage = 0;

    char text[16] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, c.textAfter);
    // Putting the old procedure back ends the subclass.
    SetWindowLongA(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
    swallowedMessage = WM_SETTEXT;
    SetWindowTextA(edit, "neu");
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "neu");
    swallowedMessage = 0;
}

INSTANTIATE_TEST_SUITE_P(Messages, SubclassTest,
                         testing::Values(SwallowCase{"SetTextPassed", WM_SETTEXT, false, "xyz"},
                                         SwallowCase{"SetTextSwallowed", WM_SETTEXT, true, "ab"},
                                         SwallowCase{"CharPassed", WM_CHAR, false, "abc"},
                                         SwallowCase{"CharSwallowed", WM_CHAR, true, "ab"},
                                         SwallowCase{"ReplacePassed", EM_REPLACESEL, false, "ab\r\n"},
                                         SwallowCase{"ReplaceSwallowed", EM_REPLACESEL, true, "ab"}),
                         [](const testing::TestParamInfo<SwallowCase>& info) { return info.param.name; });

TEST_F(ProcedureTest, CreationSendsCreateAndMinusOneFailsIt) {
    Log().clear();
    HWND window = CreateWindowExA(0, kClassName, "x", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                  ModuleInstance(), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().second, static_cast<UINT>(WM_CREATE));

    ASSERT_NE(RegisterTestWindowClass("Kestrune.FailingCreate", FailingCreateProc), 0);
    Log().clear();
    EXPECT_EQ(CreateWindowExA(0, "Kestrune.FailingCreate", "x", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                              ModuleInstance(), nullptr),
              nullptr);
    ASSERT_EQ(Log().size(), 2u);  // the window that failed is destroyed again
    EXPECT_EQ(Log()[0].second, static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(IsWindow(Log()[0].first));
    EXPECT_EQ(UnregisterClassA("Kestrune.FailingCreate", ModuleInstance()), TRUE);
    EXPECT_EQ(CreateWindowExA(0, "Kestrune.NoSuchClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "a child needs a parent";
}

TEST_F(ProcedureTest, DestroyingAWindowDestroysChildrenAndOwnedWindows) {
    HWND group = Child("Button", "Gruppe", BS_GROUPBOX);
    HWND label = Child("Static", "Text", 0, 0, group);
    HWND panel = Child(kClassName, "panel");
    HWND owned = CreateWindowExA(0, kClassName, "owned", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, panel, nullptr,
                                 ModuleInstance(), nullptr);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(GetParent(owned), main_) << "a popup's parent is its owner, the top-level window";
    EXPECT_EQ(GetParent(label), group);
    Log().clear();
    EXPECT_EQ(SendMessageA(main_, WM_CLOSE, 0, 0), 0);  // the default procedure destroys
    std::vector<HWND> destroyed;
    for (const auto& entry : Log()) {
        if (entry.second == WM_DESTROY) destroyed.push_back(entry.first);
    }
    EXPECT_EQ(destroyed, (std::vector<HWND>{owned, main_, panel}));
    for (HWND window : {main_, group, label, panel, owned}) EXPECT_FALSE(IsWindow(window));
    PumpFor(10);  // the widgets go once the loop runs again
    EXPECT_EQ(UnregisterClassA(kClassName, ModuleInstance()), TRUE);
}

TEST_F(ProcedureTest, DefaultProcedureKeepsTheTextAndCopiesAtMostSizeMinusOne) {
    struct Case {
        const char* text;
        int size;
        const char* expected;
        int copied;
    };
    const Case cases[] = {{"Kestrune", 9, "Kestrune", 8},
                          {"Kestrune", 4, "Kes", 3},
                          {"Kestrune", 1, "", 0},
                          {"\xc3\xb6"
                           "ffnen",
                           2, "\xc3", 1},
                          {"", 5, "", 0}};
    for (const Case& c : cases) {
        for (HWND window :
             {main_, Child("Static", ""), Child("Button", ""), Child("Edit", ""), Child("RichEdit", "")}) {
            EXPECT_TRUE(SetWindowTextA(window, c.text));
            EXPECT_EQ(GetWindowTextLengthA(window), static_cast<int>(std::string(c.text).size()));
            char buffer[32];
            std::fill(std::begin(buffer), std::end(buffer), 'x');
            EXPECT_EQ(GetWindowTextA(window, buffer, c.size), c.copied) << c.text << " " << c.size;
            EXPECT_STREQ(buffer, c.expected);
            EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the limit";
        }
    }
}

TEST_F(ProcedureTest, WindowValuesAndRelations) {
    HWND button = Child("Button", "OK", BS_DEFPUSHBUTTON, 5001);
    EXPECT_EQ(GetDlgItem(main_, 5001), button);
    EXPECT_EQ(GetDlgCtrlID(button), 5001);
    EXPECT_EQ(GetDlgItem(main_, 5002), nullptr);
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(SetWindowLongPtrA(button, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongPtrA(button, GWLP_USERDATA), 77);
    char name[16];
    EXPECT_EQ(GetClassNameA(button, name, sizeof name), 6);
    EXPECT_STREQ(name, "Button");
    EXPECT_EQ(GetParent(main_), nullptr);
    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
    EXPECT_EQ(GetWindowThreadProcessId(button, nullptr), GetCurrentThreadId());
}

// A control whose drawing is turned off draws nothing until it is turned
// on again; the redraw of a window reaches it and its children.
TEST_F(ProcedureTest, RedrawOffHoldsTheDrawingAndRedrawWindowRepaints) {
    HWND edit = Child("RichEdit", "alt", ES_MULTILINE);
    ShowWindow(main_, SW_SHOW);
    SendMessageA(edit, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(WidgetOf(edit)->updatesEnabled());
    EXPECT_TRUE(WidgetOf(main_)->updatesEnabled()) << "the parent still draws";
    SendMessageA(edit, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(WidgetOf(edit)->updatesEnabled());
    EXPECT_TRUE(RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN));
}

TEST_F(ProcedureTest, StaleHandlesNameNothingAndEveryCallFails) {
    HWND edit = Child("RichEdit", "alt", ES_MULTILINE);
    ASSERT_TRUE(DestroyWindow(edit));
    HWND fresh = Child("RichEdit", "neu", ES_MULTILINE);
    EXPECT_NE(fresh, edit) << "handles are never reused";
    const HWND bogus = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234567));
    for (HWND stale : {edit, bogus}) {
        char buffer[8] = "x";
        RECT rect{1, 2, 3, 4};
        CHARRANGE range{0, 1};
        EXPECT_FALSE(IsWindow(stale));
        EXPECT_EQ(SendMessageA(stale, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)), 0);
        EXPECT_EQ(SendMessageA(stale, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_FALSE(SetWindowTextA(stale, "x"));
        EXPECT_EQ(GetWindowTextA(stale, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
        EXPECT_FALSE(EnableWindow(stale, FALSE));
        EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
        EXPECT_FALSE(GetWindowRect(stale, &rect));
        EXPECT_FALSE(SetWindowPos(stale, nullptr, 0, 0, 1, 1, 0));
        EXPECT_EQ(SetWindowLongA(stale, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(LoggingProc)), 0);
        EXPECT_EQ(GetWindowThreadProcessId(stale, nullptr), 0u);
        EXPECT_FALSE(DestroyWindow(stale));
        EXPECT_FALSE(PostMessageA(stale, WM_USER, 0, 0));
        EXPECT_FALSE(RedrawWindow(stale, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN));
        EXPECT_EQ(WidgetOf(stale), nullptr);
    }
    char text[8];
    GetWindowTextA(fresh, text, sizeof text);
    EXPECT_STREQ(text, "neu");
}

}  // namespace
