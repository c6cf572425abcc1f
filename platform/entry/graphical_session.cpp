#include "platform/entry/graphical_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Set and not empty: an empty DISPLAY names no display either.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// As Qt reads its arguments: the option counts only with a value after it.
bool PlatformArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    }
    return false;
}

}  // namespace

bool GraphicalSessionChosen(int argc, char** argv) {
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("QT_QPA_PLATFORM") || PlatformArgument(argc, argv);
}

void ReportNoGraphicalSession() {
    std::fputs(
        "Kestrune2: Das Programm braucht eine grafische Sitzung, aber weder DISPLAY noch WAYLAND_DISPLAY "
        "ist gesetzt. Bitte aus einer grafischen Sitzung (X11 oder Wayland) starten.\n"
        "Kestrune2: The program needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY "
        "is set. Please start it from a graphical session (X11 or Wayland).\n",
        stderr);
}
