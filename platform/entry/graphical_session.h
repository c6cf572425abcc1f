// Whether the process has a graphical session to show its window in, found
// before Qt's platform is started: without one, Qt ends the process with an
// abort and a hint to reinstall, which tells the user nothing.
#pragma once

// True when the environment names a display (DISPLAY, WAYLAND_DISPLAY) or a
// platform of Qt's is chosen (QT_QPA_PLATFORM, or -platform among the
// arguments Qt reads).
bool GraphicalSessionChosen(int argc, char** argv);

// Says on standard error, in German and English, that the program needs a
// graphical session.
void ReportNoGraphicalSession();

// The exit code without a graphical session; the program's own end is 1.
constexpr int kNoGraphicalSessionExitCode = 2;
