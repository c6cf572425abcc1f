#include "ui/LookupText.h"

#include <cstring>

#include "app/AppContext.h"

void TakeLookupText(const char* text, HWND dialog) {
    if (text != nullptr && std::strcmp(text, "-1") != 0) SetWindowTextA(app.hostEdit, text);
    app.lookupDialog = dialog;
}
