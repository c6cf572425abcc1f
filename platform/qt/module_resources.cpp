// Looking up the program's resources by type and id.
#include "platform/qt/resources_internal.h"
#include "platform/qt/window_internal.h"

const void* FindModuleResource(HINSTANCE instance, LPCSTR type, LPCSTR name) {
    // The program is the only module that has resources, and they are named
    // by number only.
    if (instance == nullptr || instance != ModuleInstance()) return nullptr;
    if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    WORD id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(name));
    for (int i = 0; i < moduleResources.entryCount; ++i) {
        const ResourceEntry& entry = moduleResources.entries[i];
        if (entry.type == type && entry.id == id) return entry.data;
    }
    return nullptr;
}
