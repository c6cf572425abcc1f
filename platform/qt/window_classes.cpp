#include "platform/qt/button_control.h"
#include "platform/qt/controls_common.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/rich_edit_control.h"
#include "platform/qt/static_control.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_classes.h"
#include "platform/qt/window_table.h"

#include <QString>
#include <unordered_map>

namespace {

std::string Folded(const std::string& name) { return QString::fromUtf8(name.c_str()).toCaseFolded().toStdString(); }

struct ClassRegistry {
    std::unordered_map<std::string, std::shared_ptr<WindowClass>> byName;
    WORD nextAtom = 0xC000;
};

void AddBuiltIn(ClassRegistry& registry, const char* name, WNDPROC procedure, ControlFactory factory) {
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = name;
    windowClass->atom = registry.nextAtom++;
    windowClass->procedure = procedure;
    windowClass->factory = factory;
    registry.byName.emplace(Folded(name), windowClass);
}

ClassRegistry& Registry() {
    static ClassRegistry* registry = [] {
        auto* r = new ClassRegistry;
        AddBuiltIn(*r, "Static", StaticProc, CreateStaticControl);
        AddBuiltIn(*r, "Button", ButtonProc, CreateButtonControl);
        AddBuiltIn(*r, "Edit", EditProc, CreateEditControl);
        AddBuiltIn(*r, "RichEdit", RichEditProc, CreateRichEditControl);
        AddBuiltIn(*r, kDesktopClassName, DefWindowProcA, nullptr);
        return r;
    }();
    return *registry;
}

}  // namespace

std::shared_ptr<const WindowClass> FindWindowClass(LPCSTR nameOrAtom) {
    if (!nameOrAtom) return nullptr;
    ClassRegistry& registry = Registry();
    if (IS_INTRESOURCE(nameOrAtom)) {
        const auto atom = static_cast<WORD>(reinterpret_cast<UINT_PTR>(nameOrAtom));
        for (const auto& entry : registry.byName) {
            if (entry.second->atom == atom) return entry.second;
        }
        return nullptr;
    }
    auto it = registry.byName.find(Folded(nameOrAtom));
    return it == registry.byName.end() ? nullptr : it->second;
}

WORD RegisterClassExA(const WNDCLASSEXA* description) {
    if (!description || description->cbSize != sizeof(WNDCLASSEXA) || !description->lpszClassName ||
        IS_INTRESOURCE(description->lpszClassName) || !description->lpfnWndProc || description->cbWndExtra < 0) {
        return 0;
    }
    return OnWindowThread<WORD>(0, [description] {
        ClassRegistry& registry = Registry();
        const std::string key = Folded(description->lpszClassName);
        if (registry.byName.count(key)) return WORD{0};
        auto windowClass = std::make_shared<WindowClass>();
        windowClass->name = description->lpszClassName;
        windowClass->atom = registry.nextAtom++;
        windowClass->style = description->style;
        windowClass->procedure = description->lpfnWndProc;
        windowClass->windowExtra = description->cbWndExtra;
        windowClass->instance = description->hInstance;
        windowClass->icon = description->hIcon;
        windowClass->cursor = description->hCursor;
        windowClass->background = description->hbrBackground;
        if (description->lpszMenuName) {
            windowClass->hasMenu = true;
            if (IS_INTRESOURCE(description->lpszMenuName)) {
                windowClass->menuId = static_cast<WORD>(reinterpret_cast<UINT_PTR>(description->lpszMenuName));
            } else {
                windowClass->menuName = description->lpszMenuName;
            }
        }
        registry.byName.emplace(key, windowClass);
        return windowClass->atom;
    });
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    return OnWindowThread<BOOL>(FALSE, [className] {
        const std::shared_ptr<const WindowClass> windowClass = FindWindowClass(className);
        // Built-in classes stay; a class with windows cannot go.
        if (!windowClass || windowClass->factory || windowClass->name == kDesktopClassName) return FALSE;
        if (AnyWindowOfClass(windowClass.get())) return FALSE;
        ClassRegistry& registry = Registry();
        registry.byName.erase(Folded(windowClass->name));
        return TRUE;
    });
}

int GetClassNameA(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return OnWindowThread<int>(0, [=] {
        WindowObject* object = WindowObjectOf(window);
        if (!object || !object->windowClass) return 0;
        return static_cast<int>(
            CopyTextOut(object->windowClass->name, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
    });
}
