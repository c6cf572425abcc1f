#include "bench/harness/LogFill.h"

#include <string>

#include "app/AppContext.h"
#include "bench/harness/ProcessStats.h"
#include "bench/harness/ProgramWindow.h"
#include "bench/harness/Report.h"

namespace {

// What a connection logs, in turn: received lines, a sent line, a notice,
// a spacer line.
void AppendTypicalPiece(int n) {
    switch (n % 8) {
        case 3: app.AppendLog("GET /index.html HTTP/1.0\r\n", Sent); break;
        case 5: app.AppendLog("Verbindung vom Server getrennt", Notice); break;
        case 7: app.AppendLog(" ", Plain); break;
        default: app.AppendLog("HTTP/1.0 200 OK, line of received data with some length\r\n", Received); break;
    }
}

}  // namespace

void FillLog(int pieces) {
    const double start = Now();
    for (int n = app.logSpans.GetCount(); n < pieces; ++n) {
        AppendTypicalPiece(n);
        // The window thread paints and lays out as its message loop would.
        if (n % 256 == 0) Pump(0);
    }
    Pump(20);
    PrintNote("log filled with " + std::to_string(app.logSpans.GetCount()) + " pieces in " +
              std::to_string(Now() - start) + " s");
}
