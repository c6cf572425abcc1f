// GetOpenFileNameA over Qt's widget-based file dialog, driven through its
// widgets: a typed path is returned, cancel and a too small buffer give
// FALSE, the filter list and the title are shown, the owner is disabled
// meanwhile, and a call from another thread works the same.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/window_system.h"
#include "tests/support/linux/FileDialogs.h"
#include "tests/support/Desktop.h"
#include "tests/support/linux/RecordingWindow.h"

namespace {

// Drives GetOpenFileNameA through the widgets of the Qt dialog behind it. The call blocks until
// the dialog ends, so a test registers its step with WhenDialogShows before calling; the step runs
// while the dialog is open, types or cancels, and leaves its findings in locals for the checks
// afterwards. The fixture gives each test a fresh folder with two files and a filled-in request,
// of which a test changes only the fields it is about. One test calls from a worker instead and
// works the dialog by pumping events itself.
void WhenDialogShows(std::function<bool(QFileDialog*)> act) {
    RepeatOnWindowThread([act = std::move(act)] {
        QFileDialog* dialog = VisibleFileDialog();
        return dialog != nullptr && act(dialog);
    });
}

// The file names the dialog's list shows.
QStringList Listed(QFileDialog* dialog) {
    QStringList names;
    // The view is found by the object name that Qt's own dialog gives it. Without the view or its
    // model the list comes back empty, which a caller can treat as not filled yet.
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (list == nullptr || list->model() == nullptr) return names;
    QAbstractItemModel* model = list->model();
    // Rows are counted under the view's root index, because the model covers a tree of folders and
    // the view shows just one of them.
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        names << model->index(row, 0, list->rootIndex()).data().toString();
    }
    return names;
}

// The request points into the fixture's path buffer, so results can be read from path after the
// call, unless a test puts in a buffer of its own.
class OpenFileDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The folder becomes the current one, so that a bare name such as README can be resolved
        // against it.
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        for (const char* name : {"daten.txt", "README"}) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        std::memset(path, 0, sizeof path);
        request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
        // The filter is a list of label and pattern pairs, each text ended by a zero. The
        // literal's own final zero follows the written one and so ends the list.
        request.lpstrFilter = "Alle Dateien\0*.*\0";
        request.nFilterIndex = 1;
        request.lpstrFile = path;
        request.nMaxFile = sizeof path;
        request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_SHOWHELP;
        // An empty default extension: README has to come back as it is, with nothing appended.
        request.lpstrDefExt = "";
    }

    QTemporaryDir folder;
    char path[260];
    OPENFILENAMEA request{};
};

TEST_F(OpenFileDialogTest, TypedPathsAreReturnedInFull) {
    struct Case {
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {folder.filePath("daten.txt"), folder.filePath("daten.txt")},
        {QStringLiteral("README"), folder.filePath("README")},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the path from the case before neither goes in with the request
        // nor passes for a result.
        std::memset(path, 0, sizeof path);
        WhenDialogShows([&](QFileDialog* dialog) {
            TypeAndOpen(dialog, c.typed);
            return true;
        });
        EXPECT_EQ(GetOpenFileNameA(&request), TRUE) << c.typed.toStdString();
        EXPECT_EQ(std::string(path), c.expected.toStdString());
        // nFileOffset is the index of the bare file name within the path: for "/tmp/x/README" it
        // would be 7.
        EXPECT_EQ(std::string(path + request.nFileOffset), QFileInfo(c.expected).fileName().toStdString());
    }
}

TEST_F(OpenFileDialogTest, CancelReturnsFalseAndKeepsTheBuffer) {
    std::strcpy(path, "");
    WhenDialogShows([](QFileDialog* dialog) {
        Press(dialog, QDialogButtonBox::Cancel);
        return true;
    });
    EXPECT_EQ(GetOpenFileNameA(&request), FALSE);
    EXPECT_STREQ(path, "");
}

// "daten.txt" alone has nine characters, so its full path cannot fit into eight bytes wherever the
// temporary folder lies. The buffer must stay empty rather than hold a cut path.
TEST_F(OpenFileDialogTest, PathLongerThanTheBufferReturnsFalse) {
    char small[8] = {};
    request.lpstrFile = small;
    request.nMaxFile = sizeof small;
    WhenDialogShows([&](QFileDialog* dialog) {
        TypeAndOpen(dialog, folder.filePath("daten.txt"));
        return true;
    });
    EXPECT_EQ(GetOpenFileNameA(&request), FALSE);
    EXPECT_STREQ(small, "");
}

TEST_F(OpenFileDialogTest, MissingFileIsRefusedWhileTheDialogStaysOpen) {
    bool stayedOpen = false;
    WhenDialogShows([&](QFileDialog* dialog) {
        // The dialog says why in a box of its own, which is answered here.
        RepeatOnWindowThread([] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) {
                    box->buttons().front()->click();
                    return true;
                }
            }
            return false;
        });
        // The step that answers the warning is registered before this call, because the warning
        // comes up while the call is running and has to be answered for it to go on.
        TypeAndOpen(dialog, folder.filePath("fehlt.txt"));
        stayedOpen = dialog->isVisible();
        // The refused name leaves the dialog open, so it has to be cancelled for GetOpenFileNameA
        // to return.
        Press(dialog, QDialogButtonBox::Cancel);
        return true;
    });
    EXPECT_EQ(GetOpenFileNameA(&request), FALSE);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(OpenFileDialogTest, ShowsTitleFolderAndTheFilterThatMatchesEveryFile) {
    struct Case {
        LPCSTR title;
        const char* shown;
    };
    for (const Case& c : {Case{nullptr, "Öffnen"}, Case{"Datei für den Versand", "Datei für den Versand"}}) {
        QTemporaryDir initial;
        // The unnamed QFile is closed at the end of the statement and leaves an empty file behind.
        // Its name has no dot, so a filter that took "*.*" literally would hide it.
        QFile(initial.filePath("ohne-endung")).open(QIODevice::WriteOnly);
        // Held in a variable because lpstrInitialDir only points at the bytes, which must last
        // until the dialog has been shown.
        QByteArray initialPath = initial.path().toUtf8();
        request.lpstrTitle = c.title;
        request.lpstrInitialDir = initialPath.constData();
        QString title, directory, filter;
        QStringList listed;
        int waited = 0;
        WhenDialogShows([&](QFileDialog* dialog) {
            listed = Listed(dialog);
            // Qt reads the folder in the background, so the list may still be empty on the first
            // turns. After 400 turns without the file the step goes on all the same, so that the
            // test fails at its checks instead of waiting forever.
            if (!listed.contains(QStringLiteral("ohne-endung")) && ++waited < 400) return false;
            title = dialog->windowTitle();
            directory = dialog->directory().absolutePath();
            filter = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            Press(dialog, QDialogButtonBox::Cancel);
            return true;
        });
        EXPECT_EQ(GetOpenFileNameA(&request), FALSE);
        EXPECT_EQ(title.toStdString(), c.shown);
        EXPECT_EQ(directory, QDir(initial.path()).absolutePath());
        EXPECT_EQ(filter.toStdString(), "Alle Dateien (*)");
        EXPECT_TRUE(listed.contains(QStringLiteral("ohne-endung"))) << listed.join(',').toStdString();
    }
}

// The step marks the dialog as open and then returns false until the worker's call has been
// served, which only the dialog's own loop can do. The owner's state is read before the path is
// confirmed, since the owner is enabled again afterwards.
TEST_F(OpenFileDialogTest, OwnerIsDisabledAndWorkerCallsServedWhileOpen) {
    RecordingWindow owner;
    request.hwndOwner = owner.handle();
    BOOL ownerEnabled = TRUE;
    std::atomic<bool> open{false}, callDone{false};
    std::thread worker([&] {
        // Nothing to call into when the dialog never shows: the test fails.
        if (!WaitUntil([&] { return open.load(); })) return;
        SetWindowTextA(owner.handle(), "vom Worker");
        callDone = true;
    });
    WhenDialogShows([&](QFileDialog* dialog) {
        open = true;
        if (!callDone) return false;
        ownerEnabled = IsWindowEnabled(owner.handle());
        TypeAndOpen(dialog, folder.filePath("daten.txt"));
        return true;
    });

    EXPECT_EQ(GetOpenFileNameA(&request), TRUE);
    worker.join();
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
    char text[32] = {};
    GetWindowTextA(owner.handle(), text, sizeof text);
    EXPECT_STREQ(text, "vom Worker");
}

TEST_F(OpenFileDialogTest, CallFromAnotherThreadShowsTheDialogOnTheWindowThread) {
    std::atomic<int> result{-1};
    std::thread worker([&] { result = GetOpenFileNameA(&request); });
    // Here the test's thread is the window thread and the call comes from the worker, so pumping
    // is what lets the dialog appear.
    ASSERT_TRUE(PumpUntil([] { return VisibleFileDialog() != nullptr; }));
    TypeAndOpen(VisibleFileDialog(), folder.filePath("daten.txt"));
    EXPECT_TRUE(PumpUntil([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(result, TRUE);
    // path is written through the worker's call and read only after the join, so the two threads
    // do not touch it at the same time.
    EXPECT_EQ(std::string(path), folder.filePath("daten.txt").toStdString());
}

TEST_F(OpenFileDialogTest, UnknownStructureSizeFailsWithoutADialog) {
    request.lStructSize = 60;
    bool shown = false;
    WhenDialogShows([&](QFileDialog* dialog) {
        shown = true;
        // Should a dialog appear after all, cancelling it lets the call return, and the test fails
        // on shown instead of hanging.
        Press(dialog, QDialogButtonBox::Cancel);
        return true;
    });
    EXPECT_EQ(GetOpenFileNameA(&request), FALSE);
    // Gives the waiting step a chance to run and find a dialog that came up late.
    PumpFor(30);
    EXPECT_FALSE(shown);
}

}  // namespace
