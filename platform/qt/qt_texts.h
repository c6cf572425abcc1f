// Qt's own texts in its widgets (file dialog, message box) in German, as the
// program's platform shows its common dialogs.
#pragma once

// Installs Qt's German translation once, when it is present; window thread.
void UseGermanQtTexts();
