// The module, its libraries and the initialisation calls. The rich-edit
// control is part of the layer, so loading its library only has to succeed.
#include <QByteArray>
#include <QCoreApplication>

#include "platform/posix/kernel_internal.h"
#include "platform/window_system.h"

namespace {

// Distinct non-null values, as the platform's module bases are.
HMODULE RichEditModule() { return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x74A00000)); }

bool NamesRichEditLibrary(LPCSTR fileName) {
    return fileName && (qstricmp(fileName, "Riched32.dll") == 0 || qstricmp(fileName, "Riched32") == 0);
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) { return NamesRichEditLibrary(fileName) ? RichEditModule() : nullptr; }

BOOL FreeLibrary(HMODULE module) { return module == RichEditModule() || module == ModuleInstance(); }

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (!moduleName) return ModuleInstance();
    return NamesRichEditLibrary(moduleName) ? RichEditModule() : nullptr;
}

void InitCommonControls() {}

HRESULT OleInitialize(LPVOID) { return S_OK; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Only the system's own cursors exist; Qt shows the arrow by default.
    if (instance || name != IDC_ARROW) return nullptr;
    return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x00010003));
}

// Run by Qt's application object as it is constructed: at every start of the
// program, before any file is written.
Q_COREAPP_STARTUP_FUNCTION(IgnoreFileSizeSignal)
