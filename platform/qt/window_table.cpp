#include <QVariant>
#include <unordered_map>

#include "platform/qt/thread_handoff.h"
#include "platform/qt/window_classes.h"
#include "platform/qt/window_table.h"

namespace {

constexpr char kHandleProperty[] = "kestruneWindowHandle";

struct WindowTable {
    std::unordered_map<std::uintptr_t, std::shared_ptr<WindowObject>> windows;
    // Handles count up and are never reused, so a stale handle names nothing.
    std::uintptr_t nextHandle = 0x00010010;
    HWND desktop = nullptr;
};

WindowTable& Table() {
    static WindowTable* table = new WindowTable;  // never destroyed: see the program's exit
    return *table;
}

}  // namespace

HWND AddWindowObject(const std::shared_ptr<WindowObject>& window) {
    WindowTable& table = Table();
    const std::uintptr_t value = table.nextHandle;
    table.nextHandle += 0x10;
    window->handle = reinterpret_cast<HWND>(value);
    table.windows.emplace(value, window);
    return window->handle;
}

void RemoveWindowObject(HWND handle) { Table().windows.erase(reinterpret_cast<std::uintptr_t>(handle)); }

std::shared_ptr<WindowObject> FindWindowObject(HWND handle) {
    if (!handle) return nullptr;
    WindowTable& table = Table();
    auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.windows.end() ? nullptr : it->second;
}

WindowObject* WindowObjectOf(HWND handle) {
    if (!handle) return nullptr;
    WindowTable& table = Table();
    auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.windows.end() ? nullptr : it->second.get();
}

bool AnyWindowOfClass(const WindowClass* windowClass) {
    for (const auto& entry : Table().windows) {
        if (entry.second->windowClass.get() == windowClass) return true;
    }
    return false;
}

HWND DesktopWindowHandle() {
    WindowTable& table = Table();
    if (!table.desktop) {
        auto desktop = std::make_shared<WindowObject>();
        desktop->windowClass = FindWindowClass(kDesktopClassName);
        desktop->desktop = true;
        desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        table.desktop = AddWindowObject(desktop);
    }
    return table.desktop;
}

void TagWidget(QWidget* widget, HWND handle) {
    widget->setProperty(kHandleProperty, QVariant::fromValue(reinterpret_cast<quintptr>(handle)));
}

QWidget* WidgetOf(HWND window) {
    if (!IsWindowThread() || !LayerAliveHere()) return nullptr;
    WindowObject* object = WindowObjectOf(window);
    return object && !object->destroying ? object->widget.data() : nullptr;
}

HWND HandleOf(const QWidget* widget) {
    if (!IsWindowThread() || !LayerAliveHere()) return nullptr;
    // Up to the widget's own window: a widget of a separate window (a
    // message box parented to ours) is not part of our window.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant tag = w->property(kHandleProperty);
        if (tag.isValid()) {
            const HWND handle = reinterpret_cast<HWND>(tag.value<quintptr>());
            WindowObject* object = WindowObjectOf(handle);
            return object && !object->destroying ? handle : nullptr;
        }
    }
    return nullptr;
}

HWND GetDesktopWindow() {
    return OnWindowThread<HWND>(nullptr, [] { return DesktopWindowHandle(); });
}
