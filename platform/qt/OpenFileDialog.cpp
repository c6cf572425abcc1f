// GetOpenFileNameA over Qt's own widget-based file dialog: the filter list,
// OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST, the initial directory and the
// title; modal to its owner through the layer's nested loop.
#include <QByteArray>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWindow>
#include <cstring>

#include "platform/qt/modal_loop.h"
#include "platform/qt/qt_texts.h"
#include "platform/qt/window_internal.h"

namespace {

struct NameFilters {
    QStringList filters;
    int selected = -1;
};

// The platform's patterns are separated by ';' and "*.*" matches every file,
// also those without a dot; Qt separates by blanks and matches "*.*" literally.
QString QtPatterns(const char* patterns) {
    QStringList result;
    for (const QString& pattern : QString::fromUtf8(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString trimmed = pattern.trimmed();
        result << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return result.join(QLatin1Char(' '));
}

// Pairs of description and patterns, each NUL-terminated, the list ending
// with an empty description.
NameFilters FiltersOf(const OPENFILENAMEA& dialog) {
    NameFilters result;
    const char* entry = dialog.lpstrFilter;
    while (entry != nullptr && *entry != '\0') {
        const char* patterns = entry + std::strlen(entry) + 1;
        if (*patterns == '\0') break;
        result.filters << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(entry), QtPatterns(patterns));
        entry = patterns + std::strlen(patterns) + 1;
    }
    if (dialog.nFilterIndex >= 1 && static_cast<int>(dialog.nFilterIndex) <= result.filters.size()) {
        result.selected = static_cast<int>(dialog.nFilterIndex) - 1;
    }
    return result;
}

// Refuses a path whose folder does not exist, as OFN_PATHMUSTEXIST asks.
class OpenDialog : public QFileDialog {
public:
    OpenDialog(bool pathMustExist) : pathMustExist_(pathMustExist) {}

    void accept() override {
        QStringList files = selectedFiles();
        if (pathMustExist_ && !files.isEmpty()) {
            QFileInfo chosen(files.first());
            if (!chosen.isDir() && !chosen.dir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("%1\nDer Pfad existiert nicht.\nÜberprüfen Sie, ob der richtige "
                                                    "Pfad angegeben wurde.")
                                         .arg(chosen.absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool pathMustExist_;
};

void Configure(OpenDialog& dialog, const OPENFILENAMEA& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((request.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowTitle(request.lpstrTitle != nullptr ? QString::fromUtf8(request.lpstrTitle)
                                                        : QStringLiteral("Öffnen"));
    dialog.setDirectory(request.lpstrInitialDir != nullptr && *request.lpstrInitialDir != '\0'
                            ? QString::fromUtf8(request.lpstrInitialDir)
                            : QDir::currentPath());
    NameFilters filters = FiltersOf(request);
    if (!filters.filters.isEmpty()) {
        dialog.setNameFilters(filters.filters);
        if (filters.selected >= 0) dialog.selectNameFilter(filters.filters.at(filters.selected));
    }
    // A file name already in the buffer is proposed.
    QByteArray proposed(request.lpstrFile, static_cast<int>(strnlen(request.lpstrFile, request.nMaxFile)));
    if (!proposed.isEmpty() && static_cast<DWORD>(proposed.size()) < request.nMaxFile) {
        dialog.selectFile(QString::fromUtf8(proposed));
    }
}

void PlaceOver(OpenDialog& dialog, HWND owner) {
    QWidget* ownerWidget = WidgetOf(TopLevelWindow(owner));
    if (ownerWidget == nullptr || !ownerWidget->isVisible()) return;
    ownerWidget = ownerWidget->window();
    dialog.adjustSize();
    dialog.move(ownerWidget->frameGeometry().center() - dialog.rect().center());
    dialog.winId();
    if (dialog.windowHandle() != nullptr) dialog.windowHandle()->setTransientParent(ownerWidget->windowHandle());
}

// The chosen path into the caller's structure; false when it does not fit.
bool Deliver(OPENFILENAMEA& request, const QString& chosen) {
    QByteArray path = QDir::toNativeSeparators(chosen).toUtf8();
    if (static_cast<DWORD>(path.size()) + 1 > request.nMaxFile) return false;
    std::memcpy(request.lpstrFile, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    int nameStart = path.lastIndexOf('/') + 1;
    int dot = path.lastIndexOf('.');
    request.nFileOffset = static_cast<WORD>(nameStart);
    // Without an extension the offset names the terminating NUL.
    request.nFileExtension = static_cast<WORD>(dot >= nameStart ? dot + 1 : path.size());
    if (request.lpstrFileTitle != nullptr && request.nMaxFileTitle > 0) {
        QByteArray name = path.mid(nameStart);
        if (static_cast<DWORD>(name.size()) < request.nMaxFileTitle) {
            std::memcpy(request.lpstrFileTitle, name.constData(), static_cast<std::size_t>(name.size()) + 1);
        }
    }
    return true;
}

BOOL RunOpenDialog(OPENFILENAMEA& request) {
    UseGermanQtTexts();
    QPointer<OpenDialog> dialog = new OpenDialog((request.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0);
    Configure(*dialog, request);
    dialog->setWindowModality(Qt::NonModal);
    PlaceOver(*dialog, request.hwndOwner);

    bool finished = false;
    QObject::connect(dialog, &QDialog::finished, dialog, [&finished] {
        finished = true;
        WakeModalLoop();
    });
    OwnerDisabled disabled(TopLevelWindow(request.hwndOwner));
    dialog->show();
    RunModalLoop([&] { return finished || dialog.isNull(); });
    disabled.Release();
    if (dialog.isNull()) return FALSE;

    bool accepted = finished && dialog->result() == QDialog::Accepted;
    QStringList files = dialog->selectedFiles();
    QObject::disconnect(dialog, nullptr, nullptr, nullptr);
    dialog->hide();
    dialog->deleteLater();
    if (!accepted || files.isEmpty()) return FALSE;

    QFileInfo chosen(files.first());
    if ((request.Flags & OFN_FILEMUSTEXIST) && !chosen.isFile()) return FALSE;
    if ((request.Flags & OFN_PATHMUSTEXIST) && !chosen.dir().exists()) return FALSE;
    return Deliver(request, chosen.absoluteFilePath()) ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* request) {
    if (request == nullptr) return FALSE;
    if (request->lStructSize != OPENFILENAME_SIZE_VERSION_400A && request->lStructSize != sizeof(OPENFILENAMEA)) {
        return FALSE;
    }
    if (request->lpstrFile == nullptr || request->nMaxFile == 0) return FALSE;
    BOOL chosen = FALSE;
    RunOnWindowThread([&] { chosen = RunOpenDialog(*request); });
    return chosen;
}
