// Icon handles. An icon from the module is built from the images of its icon
// group; the system's icons are valid handles without images (Qt draws its
// own). Handles are shared and live until the process
// ends, as loaded icons do on the platform.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <mutex>
#include <vector>

#include "platform/qt/icons.h"
#include "platform/qt/module_resources.h"
#include "platform/qt/resource_templates.h"
#include "platform/qt/thread_handoff.h"

namespace {

// Handles are numbers above the range of integer resource names, so no
// pointer of the process is ever taken for one.
constexpr UINT_PTR kFirstHandle = 0x20000;

struct IconEntry {
    const void* source;  // the group template, or a system resource name
    QIcon icon;
};

struct IconTable {
    std::mutex lock;
    std::vector<IconEntry> entries;
};

// Never destroyed: handles stay valid until the very end of the process.
IconTable& Table() {
    static auto* table = new IconTable;
    return *table;
}

HICON HandleFor(std::size_t index) { return reinterpret_cast<HICON>(kFirstHandle + index); }

// The handle made for a source, null when none was made yet.
HICON FindHandle(const void* source) {
    IconTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        if (table.entries[i].source == source) return HandleFor(i);
    }
    return nullptr;
}

HICON AddHandle(const void* source, const QIcon& icon) {
    IconTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.entries.push_back({source, icon});
    return HandleFor(table.entries.size() - 1);
}

// One shared handle per system source, as the platform shares its icons.
HICON SharedSystemHandle(const void* source) {
    IconTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        if (table.entries[i].source == source) return HandleFor(i);
    }
    table.entries.push_back({source, QIcon()});
    return HandleFor(table.entries.size() - 1);
}

// System icons are known by their integer names.
const void* SystemSource(LPCSTR name) {
    return reinterpret_cast<const void*>((UINT_PTR{1} << 16) | static_cast<WORD>(reinterpret_cast<UINT_PTR>(name)));
}

// An icon image as a pixmap: a PNG as it is; a bitmap with its mask goes
// through Qt's icon file reader inside a one-image icon file.
QPixmap PixmapOf(const IconImageTemplate& image) {
    QPixmap pixmap;
    if (image.data == nullptr || image.size == 0 || image.size > 0x7FFFFFFF) return pixmap;
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(image.data), static_cast<qsizetype>(image.size));
    if (bytes.startsWith("\x89PNG")) {
        pixmap.loadFromData(bytes, "PNG");
        return pixmap;
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    auto extent = static_cast<quint8>(image.width >= 256 ? 0 : image.width);
    auto tall = static_cast<quint8>(image.height >= 256 ? 0 : image.height);
    auto colours = static_cast<quint8>(image.colorBits > 0 && image.colorBits < 8 ? 1 << image.colorBits : 0);
    out << quint16(0) << quint16(1) << quint16(1);
    out << extent << tall << colours << quint8(0) << quint16(1) << quint16(image.colorBits) << quint32(image.size)
        << quint32(22);
    file.append(bytes);
    pixmap.loadFromData(file, "ICO");
    return pixmap;
}

}  // namespace

// Window thread only: pixmaps belong to it.
HICON IconFromTemplate(const IconGroupTemplate& group) {
    if (HICON made = FindHandle(&group)) return made;
    QIcon icon;
    for (int i = 0; i < group.imageCount; ++i) {
        const IconImageTemplate& image = group.images[i];
        QPixmap pixmap = PixmapOf(image);
        if (pixmap.isNull()) continue;
        if (image.width > 0 && image.height > 0 && pixmap.size() != QSize(image.width, image.height)) {
            pixmap = pixmap.scaled(image.width, image.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        icon.addPixmap(pixmap);
    }
    if (icon.isNull()) return nullptr;
    return AddHandle(&group, icon);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    if (instance == nullptr) return SharedSystemHandle(SystemSource(name));
    HICON handle = nullptr;
    // Pixmaps belong to the window thread.
    RunOnWindowThread([&] {
        const auto* group = static_cast<const IconGroupTemplate*>(FindModuleResource(instance, RT_GROUP_ICON, name));
        if (group != nullptr) handle = IconFromTemplate(*group);
    });
    return handle;
}

QIcon IconOf(HICON icon) {
    auto value = reinterpret_cast<UINT_PTR>(icon);
    if (value < kFirstHandle) return QIcon();
    IconTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    std::size_t index = value - kFirstHandle;
    return index < table.entries.size() ? table.entries[index].icon : QIcon();
}
