// "Streamdatei öffnen" when the shell can start nothing to show the copy (the
// program registered for text files is gone): the copy is made, and a box
// says that nothing shows it, instead of nothing happening. On Windows it
// changes the registration every test shares, so it runs alone there.
#include <gtest/gtest.h>

#include <string>

#include "app/AppContext.h"
#include "tests/support/Desktop.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/RecordingDocumentOpener.h"
#include "tests/support/TempCurrentDir.h"

namespace {

TEST(StreamCopyNotOpened, TheButtonShowsTheBox) {
    TempCurrentDir directory;
    RecordingDocumentOpener shell(RecordingDocumentOpener::Association::Broken);
    OpenProgramMainWindow();
    // A device's capture: its records framed by STX and ETX.
    const std::string capture =
        "\x02"
        "0042;17.5\x03";
    app.StartStreamFile("localhost");
    app.AppendStream(capture.data(), static_cast<std::int32_t>(capture.size()));
    MessageBoxAnswerer answerer({IDOK});

    Click(app.streamButton);

    ASSERT_TRUE(PumpUntil([&] { return !answerer.seen().empty(); })) << "nothing said that the copy did not open";
    EXPECT_EQ(answerer.seen()[0].text,
              "Die temporäre Streamdatei tempstream.txt wurde geschrieben, aber kein Programm zum Anzeigen "
              "konnte gestartet werden");
    EXPECT_EQ(answerer.seen()[0].title, "Fehler");
    EXPECT_TRUE(answerer.seen()[0].hadOwner);
    EXPECT_EQ(ReadWholeFile("tempstream.txt"), capture);
    PumpFor(100);
    EXPECT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(shell.Record(), "");
}

}  // namespace
