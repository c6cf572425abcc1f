// The program's font ("Arial", FF_MODERN) where no Arial-compatible face is
// installed: the controls fall back to a proportional face of Arial's kind,
// the system's sans-serif face, never to a monospace one. The machine's fonts
// without those faces come from a fontconfig configuration of the test's own
// (FONTCONFIG_FILE), read by a child process that starts afresh.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "app/AppContext.h"
#include "platform/qt/window_table.h"
#include "tests/support/ProgramMainWindow.h"
#include "tests/support/TempCurrentDir.h"

namespace {

// The system's fonts, less every face that stands in for Arial.
constexpr char kWithoutArialFaces[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="family"><string>Liberation Sans</string></patelt></pattern>
      <pattern><patelt name="family"><string>Liberation Sans Narrow</string></patelt></pattern>
      <pattern><patelt name="family"><string>Arimo</string></patelt></pattern>
      <pattern><patelt name="family"><string>Nimbus Sans</string></patelt></pattern>
      <pattern><patelt name="family"><string>Nimbus Sans Narrow</string></patelt></pattern>
      <pattern><patelt name="family"><string>Arial</string></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

[[noreturn]] void CheckTheControlsFace(HWND AppContext::*control) {
    OpenProgramMainWindow();
    const QFontInfo shown(WidgetOf(app.*control)->font());
    QFont sansSerif(QStringLiteral("sans-serif"));
    sansSerif.setStyleHint(QFont::SansSerif);
    const QFontInfo expected(sansSerif);
    if (shown.fixedPitch() || shown.family() != expected.family()) {
        std::fprintf(stderr, "the control shows \"%s\"%s; the sans-serif face is \"%s\"\n",
                     shown.family().toStdString().c_str(), shown.fixedPitch() ? " (monospace)" : "",
                     expected.family().toStdString().c_str());
        std::fflush(stderr);
        std::_Exit(2);
    }
    std::_Exit(0);
}

const ProgramControl controlCases[] = {
    {"connectButton", &AppContext::connectButton},
    {"hostCaption", &AppContext::hostCaption},
    {"hostEdit", &AppContext::hostEdit},
};

class FontWithoutArialFaces : public testing::TestWithParam<ProgramControl> {};

TEST_P(FontWithoutArialFaces, FallsBackToTheSansSerifFace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this body again: it takes the parent's
    // configuration instead of making a directory that it would leave behind.
    std::optional<TempCurrentDir> directory;
    if (std::getenv("FONTCONFIG_FILE") == nullptr) {
        directory.emplace();
        const std::string config = directory->path() + "/fonts.conf";
        std::ofstream(config) << kWithoutArialFaces;
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
    }
    EXPECT_EXIT(CheckTheControlsFace(GetParam().control), testing::ExitedWithCode(0), "");
    unsetenv("FONTCONFIG_FILE");
}

INSTANTIATE_TEST_SUITE_P(Controls, FontWithoutArialFaces, testing::ValuesIn(controlCases), ProgramControlName);

}  // namespace
