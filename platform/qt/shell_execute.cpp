// ShellExecuteA: "open" starts a program or hands a document to the desktop's
// default program (xdg-open). Both start detached and without a shell, so
// every character of a file name arrives as it was given.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstring>

#include "platform/window_system.h"

namespace {

// What the platform returns on success: any value above 32.
constexpr UINT_PTR startedResult = 42;

HINSTANCE Result(UINT_PTR code) {
    return reinterpret_cast<HINSTANCE>(code);
}

bool IsEmpty(LPCSTR text) {
    return text == nullptr || *text == '\0';
}

// The file as the shell finds it: a relative name in the current directory,
// and a bare program name, when not there, on PATH.
QFileInfo LocateFile(const QString& file) {
    QFileInfo info(QDir::current(), file);
    if (info.exists() || file.contains(QLatin1Char('/'))) return info;
    QString onPath = QStandardPaths::findExecutable(file);
    return onPath.isEmpty() ? info : QFileInfo(onPath);
}

bool StartDetached(const QString& program, const QStringList& arguments, const QString& directory) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(directory);
    // Like a program started from the desktop: no terminal of ours.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

}  // namespace

HINSTANCE ShellExecuteA(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int /*showCommand*/) {
    // The null verb is the default one, which for every file is "open".
    if (!IsEmpty(operation) && std::strcmp(operation, "open") != 0) return Result(SE_ERR_NOASSOC);
    if (IsEmpty(file)) return Result(SE_ERR_FNF);

    QString workingDirectory = IsEmpty(directory) ? QDir::currentPath() : QString::fromUtf8(directory);
    if (!QFileInfo(workingDirectory).isDir()) return Result(SE_ERR_PNF);

    QFileInfo target = LocateFile(QString::fromUtf8(file));
    if (!target.exists()) return Result(target.dir().exists() ? SE_ERR_FNF : SE_ERR_PNF);
    // Always an absolute path: a name that begins with '-' is never taken for
    // an option of the program that opens it.
    QString path = target.absoluteFilePath();

    if (target.isFile() && target.isExecutable()) {
        QStringList arguments = IsEmpty(parameters) ? QStringList()
                                                    : QProcess::splitCommand(QString::fromUtf8(parameters));
        return Result(StartDetached(path, arguments, workingDirectory) ? startedResult : SE_ERR_ACCESSDENIED);
    }

    QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return Result(SE_ERR_NOASSOC);
    return Result(StartDetached(opener, {path}, workingDirectory) ? startedResult : SE_ERR_NOASSOC);
}
