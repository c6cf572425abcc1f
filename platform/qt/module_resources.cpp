// Looking up the program's resources by type and id. The compiled resource
// file is read once, at the first lookup; its templates live until the
// process ends, as a module's resources do.
#include <memory>
#include <span>
#include <vector>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/dialog_resource.h"
#include "platform/qt/icon_resource.h"
#include "platform/qt/menu_resource.h"
#include "platform/qt/module_resources.h"
#include "platform/qt/resource_templates.h"

namespace {

struct ModuleResource {
    WORD type;
    WORD id;
    const void* data;
};

struct ModuleTable {
    std::vector<ResourceEntryData> entries;
    std::vector<std::unique_ptr<DialogResource>> dialogs;
    std::vector<std::unique_ptr<MenuResource>> menus;
    std::vector<std::unique_ptr<IconGroupResource>> iconGroups;
    std::vector<ModuleResource> resources;
};

WORD TypeId(LPCSTR type) { return static_cast<WORD>(reinterpret_cast<UINT_PTR>(type)); }

// Resources that do not decode are left out, so they are not found.
void Decode(ModuleTable& table, const ResourceEntryData& entry) {
    if (entry.name.kind != ResourceName::Kind::Ordinal) return;
    const void* data = nullptr;
    if (entry.type.Is(TypeId(RT_DIALOG))) {
        if (auto dialog = DecodeDialogResource(entry.data))
            data = &table.dialogs.emplace_back(std::move(dialog))->dialog;
    } else if (entry.type.Is(TypeId(RT_MENU))) {
        if (auto menu = DecodeMenuResource(entry.data)) data = &table.menus.emplace_back(std::move(menu))->menu;
    } else if (entry.type.Is(TypeId(RT_GROUP_ICON))) {
        if (auto group = DecodeIconGroupResource(entry.data, table.entries))
            data = &table.iconGroups.emplace_back(std::move(group))->group;
    }
    if (data != nullptr) table.resources.push_back({entry.type.ordinal, entry.name.ordinal, data});
}

// Never destroyed: templates and icon images stay valid until the very end.
const ModuleTable& Table() {
    static const ModuleTable* table = [] {
        auto* made = new ModuleTable;
        auto entries = ParseResourceFile(std::span(moduleResourceFile, moduleResourceFileSize));
        if (!entries) return made;
        made->entries = std::move(*entries);
        for (const ResourceEntryData& entry : made->entries) Decode(*made, entry);
        return made;
    }();
    return *table;
}

}  // namespace

const void* FindModuleResource(HINSTANCE instance, LPCSTR type, LPCSTR name) {
    // The program is the only module that has resources, and they are named
    // by number only.
    if (instance == nullptr || instance != ModuleInstance()) return nullptr;
    if (name == nullptr || !IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    WORD id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(name));
    for (const ModuleResource& resource : Table().resources) {
        if (resource.type == TypeId(type) && resource.id == id) return resource.data;
    }
    return nullptr;
}
