// The dialog "Internet IP-Adresse", opened through the main window's menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "res/resource.h"
#include "tests/support/Desktop.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ProgramMainWindow.h"
#include "tools/LookupEndpointForTesting.h"
#include "tools/LookupService.h"

namespace {

const std::string kRequest = "GET / HTTP/1.0\r\nHost: www.whatismyip.com\r\n\r\n";

class LookupDialog : public testing::Test {
protected:
    void SetUp() override {
        // Never the outside service: a lookup here goes to loopback.
        SetLookupEndpointForTesting("127.0.0.1", service.port());
        OpenProgramMainWindow();
        SetWindowTextA(app.hostEdit, "typed before");
    }

    // "Tools" > "Internet IP-Adresse": the new dialog registers itself.
    static HWND OpenDialog() {
        if (!ChooseMenuCommand(app.mainWindow, IDM_LOOKUP)) {
            ADD_FAILURE() << "the menu has no \"Internet IP-Adresse\"";
            return nullptr;
        }
        PumpFor(20);
        return app.lookupDialog.load();
    }

    // A whole lookup started with the dialog's "Start", answered with address.
    void LookUp(HWND dialog, const std::string& address) {
        ClickDialogButton(dialog, IDC_LOOKUP_START);
        ASSERT_TRUE(app.lookupActive.load());
        ASSERT_TRUE(TickAsWorker());
        PeerConnection connection = service.Accept();
        ASSERT_TRUE(connection.valid());
        ASSERT_EQ(connection.ReadExactly(kRequest.size()), kRequest);
        ASSERT_TRUE(connection.SendAll(std::string(LOOKUP_TITLE_MARKER) + " - " + address + "</TITLE>"));
        for (int tick = 0; tick < 200 && app.lookupActive.load(); ++tick) {
            ASSERT_TRUE(TickAsWorker());
            PumpFor(2);
        }
        ASSERT_FALSE(app.lookupActive.load());
    }

    PeerListener service;
};

TEST_F(LookupDialog, OpensAroundTheMiddleAndRegistersWithoutTouchingTheServerField) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    RECT placed{};
    GetWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, static_cast<int>(desktop.right * 0.5) - 150);
    EXPECT_EQ(placed.top, static_cast<int>(desktop.bottom * 0.5) - 80);
    EXPECT_EQ(WindowText(app.hostEdit), "typed before");
    EXPECT_EQ(DialogItemText(dialog, IDC_LOOKUP_RESULT), "");
}

TEST_F(LookupDialog, NamesTheServiceItReads) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> texts = StaticTexts(dialog);
    const std::string line = "der Webseite \"" LOOKUP_HOST_NAME "\" ausgelesen wird.";
    EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end());
}

TEST_F(LookupDialog, StartRaisesTheRequest) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    ClickDialogButton(dialog, IDC_LOOKUP_START);
    EXPECT_EQ(app.lookupActive.load(), 1);
    EXPECT_EQ(app.lookupConnected.load(), 0);
}

TEST_F(LookupDialog, ShowsTheResultInItsField) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    LookUp(dialog, "203.0.113.7");
    EXPECT_EQ(DialogItemText(dialog, IDC_LOOKUP_RESULT), "203.0.113.7");
}

struct UseCase {
    const char* name;
    std::string field;
    std::string serverField;
};
void PrintTo(const UseCase& c, std::ostream* out) { *out << c.name; }

class UseAsServer : public LookupDialog, public testing::WithParamInterface<UseCase> {};

TEST_P(UseAsServer, HandsTheFieldToTheServerField) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, IDC_LOOKUP_RESULT, GetParam().field.c_str());
    ClickDialogButton(dialog, IDC_LOOKUP_USE);
    EXPECT_EQ(WindowText(app.hostEdit), GetParam().serverField);
    EXPECT_EQ(app.lookupDialog.load(), dialog);
}

INSTANTIATE_TEST_SUITE_P(Fields, UseAsServer,
                         testing::Values(UseCase{"Address", "203.0.113.7", "203.0.113.7"},
                                         UseCase{"StatusText", "Anfrage", "Anfrage"}, UseCase{"Empty", "", ""},
                                         UseCase{"LongTextIsCut", std::string(40, '9'), std::string(29, '9')},
                                         UseCase{"RegistrationText", "-1", "typed before"}),
                         [](const testing::TestParamInfo<UseCase>& info) { return std::string(info.param.name); });

// Texts go to the dialog that registered last: the newest one, or the one
// whose "als Server" was pressed last.
TEST_F(LookupDialog, TextsGoToTheDialogThatRegisteredLast) {
    HWND older = OpenDialog();
    HWND newer = OpenDialog();
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    ASSERT_NE(older, newer);

    LookUp(older, "192.0.2.1");
    EXPECT_EQ(DialogItemText(newer, IDC_LOOKUP_RESULT), "192.0.2.1");
    EXPECT_EQ(DialogItemText(older, IDC_LOOKUP_RESULT), "");

    ClickDialogButton(older, IDC_LOOKUP_USE);
    LookUp(newer, "192.0.2.2");
    EXPECT_EQ(DialogItemText(older, IDC_LOOKUP_RESULT), "192.0.2.2");
    EXPECT_EQ(DialogItemText(newer, IDC_LOOKUP_RESULT), "192.0.2.1");
}

// "Schliessen" hides the dialog; it still exists and still gets the texts.
TEST_F(LookupDialog, ClosedDialogStaysAndKeepsReceiving) {
    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    ClickDialogButton(dialog, IDC_LOOKUP_START);
    ClickDialogButton(dialog, IDOK);
    PumpFor(10);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(IsWindowVisible(dialog));
    LookUp(dialog, "198.51.100.9");
    EXPECT_EQ(DialogItemText(dialog, IDC_LOOKUP_RESULT), "198.51.100.9");
}

}  // namespace
