#include "ui/LookupText.h"

#include <cstring>

#include "app/AppContext.h"

void TakeLookupText(AppContext& context, const char* text, HWND dialog) {
    if (text != nullptr && std::strcmp(text, "-1") != 0) SetWindowTextA(context.hostEdit, text);
    context.lookupDialog = dialog;
}
