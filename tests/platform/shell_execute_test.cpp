// ShellExecuteA: documents go to the desktop's program for their type, or,
// for a type without one, to the xdg-open found on PATH; programs start
// directly; nothing through a shell; failures give the platform's codes.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>

#include "platform/window_system.h"
#include "tests/support/Desktop.h"
#include "tests/support/RecordingDocumentOpener.h"

namespace {

std::string ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// What a detached process writes arrives later: waits for the file to be
// complete (the scripts write it under another name and rename it).
std::string WaitForFile(const QString& path, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path) && timer.elapsed() < timeoutMs) QThread::msleep(10);
    return ReadFile(path);
}

void WriteScript(const QString& path, const char* body) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Each script records its working directory and its arguments, one per line.
constexpr char recordingScript[] =
    "#!/bin/sh\n"
    "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$RECORD_TO.part\"\n"
    "mv \"$RECORD_TO.part\" \"$RECORD_TO\"\n";

UINT_PTR Code(HINSTANCE result) { return reinterpret_cast<UINT_PTR>(result); }

class ShellExecuteTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid() && tools.isValid());
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        WriteScript(tools.filePath("xdg-open"), recordingScript);
        // A desktop that knows no program for any type: documents go to xdg-open.
        WriteScript(tools.filePath("xdg-mime"), "#!/bin/sh\nexit 4\n");
        setenv("PATH", (tools.path().toStdString() + ":" + previousPath).c_str(), 1);
        setenv("RECORD_TO", opened.toUtf8().constData(), 1);
    }

    void TearDown() override {
        setenv("PATH", previousPath.c_str(), 1);
        unsetenv("RECORD_TO");
    }

    std::string previousPath = getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin";
    QTemporaryDir work;
    QTemporaryDir tools;
    QString opened = tools.filePath("opened.txt");
};

TEST_F(ShellExecuteTest, DocumentNameWithShellCharactersReachesXdgOpenVerbatim) {
    const std::string name = "strom $(touch injected) `id` ; a&b | 'x' \"y\" *.txt";
    QFile document(work.filePath(QString::fromStdString(name)));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();

    HINSTANCE result = ShellExecuteA(nullptr, "open", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL);

    EXPECT_GT(Code(result), 32u);
    std::string expected =
        work.path().toStdString() + "\n" + work.filePath(QString::fromStdString(name)).toStdString() + "\n";
    EXPECT_EQ(WaitForFile(opened), expected);
    EXPECT_FALSE(QFileInfo::exists(work.filePath("injected")));
}

TEST_F(ShellExecuteTest, NullVerbOpensInTheGivenDirectory) {
    QTemporaryDir elsewhere;
    QFile document(work.filePath("tempstream.txt"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();

    HINSTANCE result = ShellExecuteA(nullptr, nullptr, "tempstream.txt", nullptr, elsewhere.path().toUtf8().constData(),
                                     SW_SHOWNORMAL);

    EXPECT_GT(Code(result), 32u);
    EXPECT_EQ(WaitForFile(opened),
              elsewhere.path().toStdString() + "\n" + work.filePath("tempstream.txt").toStdString() + "\n");
}

TEST_F(ShellExecuteTest, ProgramStartsDirectlyWithItsParameters) {
    WriteScript(tools.filePath("program with blanks"), recordingScript);
    QString started = work.filePath("started.txt");
    setenv("RECORD_TO", started.toUtf8().constData(), 1);

    HINSTANCE result =
        ShellExecuteA(nullptr, "open", "program with blanks", "eins \"zwei drei\" $HOME", nullptr, SW_SHOWNORMAL);

    EXPECT_GT(Code(result), 32u);
    EXPECT_EQ(WaitForFile(started), work.path().toStdString() + "\neins\nzwei drei\n$HOME\n");
    EXPECT_FALSE(QFileInfo::exists(opened)) << "a program is not handed to xdg-open";
}

// An executable file is a program only when it was named as one: a file in
// the current directory or named by its path (a received stream's copy on a
// filesystem that marks every file executable) is a document, shown by the
// opener and never run.
struct ExecutableDocumentCase {
    const char* label;
    const char* file;  // relative to the work directory unless absolute is set
    bool absolute;
};

void PrintTo(const ExecutableDocumentCase& c, std::ostream* out) { *out << c.label; }

class ExecutableDocumentTest : public ShellExecuteTest, public testing::WithParamInterface<ExecutableDocumentCase> {};

TEST_P(ExecutableDocumentTest, GoesToTheOpenerAndNeverRuns) {
    const ExecutableDocumentCase& c = GetParam();
    // Also on PATH by the same name: a file in the current directory still wins.
    WriteScript(tools.filePath("tempstream.txt"), "#!/bin/sh\ntouch \"$RECORD_TO.ran\"\n");
    WriteScript(work.filePath(c.file), "#!/bin/sh\ntouch ran\n");
    const std::string file = c.absolute ? work.filePath(c.file).toStdString() : std::string(c.file);

    HINSTANCE result = ShellExecuteA(nullptr, "open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);

    EXPECT_GT(Code(result), 32u);
    EXPECT_EQ(WaitForFile(opened),
              work.path().toStdString() + "\n" + QDir::cleanPath(work.filePath(c.file)).toStdString() + "\n");
    EXPECT_FALSE(QFileInfo::exists(work.filePath("ran")));
    EXPECT_FALSE(QFileInfo::exists(opened + ".ran"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExecutableDocumentTest,
    testing::Values(ExecutableDocumentCase{"BareNameInTheCurrentDirectory", "tempstream.txt", false},
                    ExecutableDocumentCase{"RelativePath", "./tempstream.txt", false},
                    ExecutableDocumentCase{"AbsolutePath", "tool", true}),
    [](const testing::TestParamInfo<ExecutableDocumentCase>& info) { return std::string(info.param.label); });

TEST_F(ShellExecuteTest, BareProgramNameIsFoundOnPath) {
    WriteScript(tools.filePath("helper-program"), recordingScript);

    HINSTANCE result = ShellExecuteA(nullptr, "open", "helper-program", "los", nullptr, SW_SHOWNORMAL);

    EXPECT_GT(Code(result), 32u);
    EXPECT_EQ(WaitForFile(opened), work.path().toStdString() + "\nlos\n");
}

struct FailureCase {
    const char* label;
    const char* verb;
    const char* file;       // relative to the work directory
    const char* directory;  // relative to the work directory, or null
    bool withOpener;
    UINT_PTR expected;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

class ShellExecuteFailureTest : public ShellExecuteTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ShellExecuteFailureTest, ReportsThePlatformsCode) {
    const FailureCase& c = GetParam();
    QFile document(work.filePath("present.txt"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    if (!c.withOpener) {
        // The system's own xdg-open must not be found either.
        ASSERT_TRUE(QFile::remove(tools.filePath("xdg-open")));
        setenv("PATH", tools.path().toUtf8().constData(), 1);
    }
    std::string directory = c.directory != nullptr ? work.filePath(c.directory).toStdString() : std::string();

    HINSTANCE result = ShellExecuteA(nullptr, c.verb, c.file, nullptr,
                                     c.directory != nullptr ? directory.c_str() : nullptr, SW_SHOWNORMAL);

    EXPECT_EQ(Code(result), c.expected);
    QThread::msleep(50);
    EXPECT_FALSE(QFileInfo::exists(opened));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellExecuteFailureTest,
    testing::Values(FailureCase{"MissingFile", "open", "absent.txt", nullptr, true, SE_ERR_FNF},
                    FailureCase{"MissingFolder", "open", "absent/present.txt", nullptr, true, SE_ERR_PNF},
                    FailureCase{"EmptyName", "open", "", nullptr, true, SE_ERR_FNF},
                    FailureCase{"MissingWorkingDirectory", "open", "present.txt", "absent", true, SE_ERR_PNF},
                    FailureCase{"OtherVerb", "print", "present.txt", nullptr, true, SE_ERR_NOASSOC},
                    FailureCase{"NoOpenerOnPath", "open", "present.txt", nullptr, false, SE_ERR_NOASSOC}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// A text document goes to the desktop's program for text files, found with
// the real xdg-mime and started from its desktop entry by the real gio, even
// when its content (a device's framing bytes) is no text; when that program
// cannot be started, the result says so.
class TextDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        QFile document(work.filePath("tempstream.txt"));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write(
            "\x02"
            "0042;17.5\x03\x02"
            "0043;17.6\x03\r\n");
        document.close();
    }

    QTemporaryDir work;
};

TEST_F(TextDocumentTest, GoesToTheDesktopsProgramForText) {
    RecordingDocumentOpener desktop;

    HINSTANCE result = ShellExecuteA(nullptr, "open", "tempstream.txt", nullptr, nullptr, SW_SHOWNORMAL);

    EXPECT_GT(Code(result), 32u);
    EXPECT_TRUE(PumpUntil([&] { return !desktop.Record().empty(); }, 10000)) << "the desktop's program did not start";
    EXPECT_EQ(desktop.Record(),
              work.path().toStdString() + "\n" + work.filePath("tempstream.txt").toStdString() + "\n");
}

TEST_F(TextDocumentTest, AProgramThatCannotStartIsReported) {
    RecordingDocumentOpener desktop(RecordingDocumentOpener::Association::Broken);

    HINSTANCE result = ShellExecuteA(nullptr, "open", "tempstream.txt", nullptr, nullptr, SW_SHOWNORMAL);

    EXPECT_EQ(Code(result), static_cast<UINT_PTR>(SE_ERR_NOASSOC));
    QThread::msleep(50);
    EXPECT_EQ(desktop.Record(), "");
}

}  // namespace
