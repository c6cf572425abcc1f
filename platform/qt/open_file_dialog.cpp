// GetOpenFileNameA over Qt's own widget-based file dialog: the filter list,
// OFN_FILEMUSTEXIST and OFN_PATHMUSTEXIST, the initial directory and the
// title; modal to its owner. On the window thread a nested loop keeps
// serving while it is open; a call from another thread shows it on the
// window thread and waits. Only the calling thread writes into its structure.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "platform/qt/deferred_deletion.h"
#include "platform/qt/layer_texts.h"
#include "platform/qt/modal_loop.h"
#include "platform/qt/pending_result.h"
#include "platform/qt/thread_handoff.h"

namespace {

// What the dialog needs of the caller's structure, copied on its thread.
struct OpenRequest {
    HWND owner = nullptr;
    DWORD flags = 0;
    QString title;
    QString directory;
    QString proposed;
    QStringList filters;
    int selectedFilter = -1;
};

// The chosen path, or nothing on cancel.
using Choice = std::optional<QString>;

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

OpenRequest ReadRequest(const OPENFILENAMEA& dialog) {
    OpenRequest request;
    request.owner = dialog.hwndOwner;
    request.flags = dialog.Flags;
    request.title = dialog.lpstrTitle != nullptr ? QString::fromUtf8(dialog.lpstrTitle) : OpenDialogTitle();
    request.directory = dialog.lpstrInitialDir != nullptr && *dialog.lpstrInitialDir != '\0'
                            ? QString::fromUtf8(dialog.lpstrInitialDir)
                            : QDir::currentPath();
    // A file name already in the buffer is proposed.
    std::size_t proposed = strnlen(dialog.lpstrFile, dialog.nMaxFile);
    if (proposed < dialog.nMaxFile) request.proposed = QString::fromUtf8(dialog.lpstrFile, static_cast<int>(proposed));
    // Pairs of description and patterns, each NUL-terminated, the list
    // ending with an empty description.
    const char* entry = dialog.lpstrFilter;
    while (entry != nullptr && *entry != '\0') {
        const char* patterns = entry + std::strlen(entry) + 1;
        if (*patterns == '\0') break;
        request.filters << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(entry), QtPatterns(patterns));
        entry = patterns + std::strlen(patterns) + 1;
    }
    if (dialog.nFilterIndex >= 1 && static_cast<int>(dialog.nFilterIndex) <= request.filters.size()) {
        request.selectedFilter = static_cast<int>(dialog.nFilterIndex) - 1;
    }
    return request;
}

// Refuses a path whose folder does not exist, as OFN_PATHMUSTEXIST asks.
class OpenDialog : public QFileDialog {
public:
    explicit OpenDialog(bool pathMustExist) : pathMustExist_(pathMustExist) {}

    void accept() override {
        QStringList files = selectedFiles();
        if (pathMustExist_ && !files.isEmpty()) {
            QFileInfo chosen(files.first());
            if (!chosen.isDir() && !chosen.dir().exists()) {
                QMessageBox::warning(this, windowTitle(), PathNotFoundText(chosen.absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool pathMustExist_;
};

void Configure(OpenDialog& dialog, const OpenRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::NonModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowTitle(request.title);
    dialog.setDirectory(request.directory);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        if (request.selectedFilter >= 0) dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    }
    if (!request.proposed.isEmpty()) dialog.selectFile(request.proposed);
}

struct OpenDialogEntry {
    std::uint64_t id;
    QPointer<OpenDialog> dialog;
    std::shared_ptr<OwnerDisabled> owner;
    std::function<void(Choice)> chosen;
    std::uint64_t ownerWatch;
};

// The open dialogs; window thread only.
std::list<OpenDialogEntry>& OpenDialogs() {
    static auto* dialogs = new std::list<OpenDialogEntry>;
    return *dialogs;
}

void Finish(std::uint64_t id, Choice choice) {
    for (auto entry = OpenDialogs().begin(); entry != OpenDialogs().end(); ++entry) {
        if (entry->id != id) continue;
        OpenDialogEntry done = std::move(*entry);
        OpenDialogs().erase(entry);
        StopWatchingOwner(done.ownerWatch);
        done.owner->Release();
        // While Qt's application object goes, its widgets are not touched.
        if (done.dialog && !QCoreApplication::closingDown()) {
            QObject::disconnect(done.dialog, nullptr, nullptr, nullptr);
            done.dialog->hide();
            DeleteWhenUnused(done.dialog);
        }
        done.chosen(std::move(choice));
        return;
    }
}

// When the window thread ends, open dialogs go as if cancelled.
void CancelAllWhenWindowThreadEnds() {
    static const bool registered = [] {
        OnWindowThreadEnd([] {
            while (!OpenDialogs().empty()) Finish(OpenDialogs().front().id, std::nullopt);
        });
        return true;
    }();
    (void)registered;
}

// Shows the dialog with its owner disabled; chosen gets the outcome. Window thread.
std::uint64_t ShowOpenDialog(const OpenRequest& request, std::function<void(Choice)> chosen) {
    CancelAllWhenWindowThreadEnds();
    auto* dialog = new OpenDialog((request.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0);
    Configure(*dialog, request);
    PlaceOverOwner(dialog, request.owner);
    static std::uint64_t lastId = 0;
    std::uint64_t id = ++lastId;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, id](int result) {
        QStringList files = dialog->selectedFiles();
        Finish(id, result == QDialog::Accepted && !files.isEmpty() ? Choice(files.first()) : std::nullopt);
    });
    const HWND owner = TopLevelOwner(request.owner);
    // A dialog whose owner is destroyed goes with it, as if cancelled.
    const std::uint64_t watch = WatchOwner(owner, [id] { Finish(id, std::nullopt); });
    OpenDialogs().push_back({id, dialog, std::make_shared<OwnerDisabled>(owner), std::move(chosen), watch});
    dialog->show();
    return id;
}

Choice RunOnThisThread(const OpenRequest& request) {
    std::optional<Choice> outcome;
    std::uint64_t id = ShowOpenDialog(request, [&outcome](Choice choice) {
        outcome = std::move(choice);
        WakeModalLoop();
    });
    RunModalLoop([&] { return outcome.has_value(); });
    // The loop can end first, when the window thread is over: the dialog goes too.
    if (!outcome) Finish(id, std::nullopt);
    return outcome.value_or(std::nullopt);
}

Choice RunForOtherThread(const OpenRequest& request) {
    auto pending = std::make_shared<PendingResult<Choice>>();
    bool shown =
        RunOnWindowThread([&] { ShowOpenDialog(request, [pending](Choice choice) { pending->Set(choice); }); });
    return shown ? pending->Wait().value_or(std::nullopt) : std::nullopt;
}

// The chosen path into the caller's structure; false when it does not fit.
bool Deliver(OPENFILENAMEA& request, const QString& chosen) {
    QFileInfo file(chosen);
    if ((request.Flags & OFN_FILEMUSTEXIST) && !file.isFile()) return false;
    if ((request.Flags & OFN_PATHMUSTEXIST) && !file.dir().exists()) return false;
    QByteArray path = QDir::toNativeSeparators(file.absoluteFilePath()).toUtf8();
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

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) {
    if (dialog == nullptr) return FALSE;
    if (dialog->lStructSize != OPENFILENAME_SIZE_VERSION_400A && dialog->lStructSize != sizeof(OPENFILENAMEA)) {
        return FALSE;
    }
    if (dialog->lpstrFile == nullptr || dialog->nMaxFile == 0) return FALSE;
    OpenRequest request = ReadRequest(*dialog);
    Choice choice;
    if (!IsWindowThread()) {
        choice = RunForOtherThread(request);
    } else if (QCoreApplication::instance() != nullptr && !WindowThreadEnded()) {
        choice = RunOnThisThread(request);
    }
    return choice && Deliver(*dialog, *choice) ? TRUE : FALSE;
}
