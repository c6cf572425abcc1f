// ShellExecuteA: "open" starts a program or hands a document to the desktop's
// program for it. Nothing starts through a shell, so every character of a
// file name arrives as it was given.
//
// A document goes, as on the platform, by its name's extension: to the
// desktop's default program for that type (xdg-mime's answer, started from
// its desktop entry by gio, which reads the entry's command line itself);
// only a type without one goes to the general opener (xdg-open), which
// would guess the type from the content instead (a device's capture with
// control bytes in it is then no text). When nothing can be started the
// result is 32 or less, as the platform's.
//
// Whether a file is a program is decided by how it was named, never by its
// mode: a file in the current directory may come from anyone (the stream
// copy holds a peer's bytes), and some filesystems mark every file
// executable. So only this program's own executable and a bare name found on
// the absolute directories of PATH start directly; every other file is a
// document and goes to the opener, which shows it instead of running it.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstring>

#include "platform/window_system.h"

namespace {

// What the platform returns on success: any value above 32.
constexpr UINT_PTR kStartedResult = 42;
// How long the desktop's tools may take to answer: each only looks up or
// hands over and ends, and the window thread waits for them, so a slow one
// may hold the window a moment, never long.
constexpr int kDesktopToolMs = 2500;

HINSTANCE Result(UINT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

bool IsEmpty(LPCSTR text) { return text == nullptr || *text == '\0'; }

// The absolute directories of PATH: a relative entry would name a directory
// below the current one.
QStringList ProgramDirectories() {
    QStringList directories;
    const QString path = qEnvironmentVariable("PATH");
    for (const QString& entry : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry)) directories.append(entry);
    }
    return directories;
}

// A program on PATH by its bare name; empty when there is none.
QString FindTool(const QString& name) {
    const QStringList directories = ProgramDirectories();
    // An empty list would have the system's PATH searched, relative entries too.
    return directories.isEmpty() ? QString() : QStandardPaths::findExecutable(name, directories);
}

// The file as the shell finds it: a relative name in the current directory,
// and a bare program name, when not there, on PATH (then it is a program).
QFileInfo LocateFile(const QString& file, bool* foundOnPath) {
    *foundOnPath = false;
    QFileInfo info(QDir::current(), file);
    if (info.exists() || file.contains(QLatin1Char('/'))) return info;
    const QString onPath = FindTool(file);
    if (onPath.isEmpty()) return info;
    *foundOnPath = true;
    return QFileInfo(onPath);
}

// Whether path names the running executable itself (by any name or link).
bool IsOwnExecutable(const QString& path) {
    struct stat own;
    struct stat given;
    return stat("/proc/self/exe", &own) == 0 && stat(QFile::encodeName(path).constData(), &given) == 0 &&
           own.st_dev == given.st_dev && own.st_ino == given.st_ino;
}

// Like a program started from the desktop: no terminal of ours. Standard
// output is kept only where it is read.
void Prepare(QProcess& process, const QString& program, const QStringList& arguments, const QString& directory,
             bool keepOutput) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(directory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput) process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

bool StartDetached(const QString& program, const QStringList& arguments, const QString& directory) {
    QProcess process;
    Prepare(process, program, arguments, directory, false);
    return process.startDetached();
}

// Runs a desktop tool to its end; false when it could not be started, failed
// or did not end in time. output, when given, receives what it printed; a
// program it starts inherits no pipe of ours.
bool RunTool(const QString& program, const QStringList& arguments, const QString& directory, QByteArray* output) {
    QProcess process;
    Prepare(process, program, arguments, directory, output != nullptr);
    process.start();
    if (!process.waitForFinished(kDesktopToolMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return false;
    }
    if (output != nullptr) *output = process.readAllStandardOutput();
    return true;
}

// The desktop entry of the default program for the document's type, known
// by its name; empty when the type has none.
QString DefaultEntryFor(const QString& path, const QString& directory) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString query = FindTool(QStringLiteral("xdg-mime"));
    QByteArray answer;
    if (type.isDefault() || query.isEmpty() ||
        !RunTool(query, {QStringLiteral("query"), QStringLiteral("default"), type.name()}, directory, &answer)) {
        return QString();
    }
    // One entry id, such as "viewer.desktop"; it names a file of the
    // desktop's applications folders, never a path.
    const QString id = QString::fromUtf8(answer).trimmed();
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/'))) return QString();
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
}

HINSTANCE OpenDocument(const QString& path, const QString& directory) {
    // Without gio to start it, the type's program is not looked up at all.
    const QString launcher = FindTool(QStringLiteral("gio"));
    const QString entry = launcher.isEmpty() ? QString() : DefaultEntryFor(path, directory);
    if (!entry.isEmpty()) {
        const bool started = RunTool(launcher, {QStringLiteral("launch"), entry, path}, directory, nullptr);
        return Result(started ? kStartedResult : SE_ERR_NOASSOC);
    }
    const QString opener = FindTool(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return Result(SE_ERR_NOASSOC);
    return Result(StartDetached(opener, {path}, directory) ? kStartedResult : SE_ERR_NOASSOC);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int /*showCommand*/) {
    // The null verb is the default one, which for every file is "open".
    if (!IsEmpty(operation) && std::strcmp(operation, "open") != 0) return Result(SE_ERR_NOASSOC);
    if (IsEmpty(file)) return Result(SE_ERR_FNF);

    QString workingDirectory = IsEmpty(directory) ? QDir::currentPath() : QString::fromUtf8(directory);
    if (!QFileInfo(workingDirectory).isDir()) return Result(SE_ERR_PNF);

    bool foundOnPath = false;
    QFileInfo target = LocateFile(QString::fromUtf8(file), &foundOnPath);
    if (!target.exists()) return Result(target.dir().exists() ? SE_ERR_FNF : SE_ERR_PNF);
    // Always an absolute path: a name that begins with '-' is never taken for
    // an option of the program that opens it.
    QString path = target.absoluteFilePath();

    if (target.isFile() && target.isExecutable() && (foundOnPath || IsOwnExecutable(path))) {
        QStringList arguments =
            IsEmpty(parameters) ? QStringList() : QProcess::splitCommand(QString::fromUtf8(parameters));
        return Result(StartDetached(path, arguments, workingDirectory) ? kStartedResult : SE_ERR_ACCESSDENIED);
    }
    return OpenDocument(path, workingDirectory);
}
