// Work on the worker thread seen from the window: what the user may touch
// while it runs, cancelling it at any file, closing the window meanwhile, and
// a folder that vanishes while the window waits.
#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/globals.h"
#include "ui/outputlistbox.h"
#include "ui/shelltreeview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QShortcut>
#include <QTest>

#include <memory>

namespace {
// Holds the worker just before it touches the file of one entry, until the
// test lets it go on: what the window does meanwhile is then certain.
struct Gate {
    int At = -1;
    QSemaphore Reached;
    QSemaphore Released;

    EntryHooks Hooks()
    {
        EntryHooks hooks;
        hooks.Before = [this](const EntryStep& step) {
            if (step.Index != At)
                return;
            Reached.release();
            Released.acquire();
        };
        return hooks;
    }
};

class Work : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(photos_.isValid());
        Folder = QDir::cleanPath(photos_.path()) + QLatin1Char('/');
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            WriteFile(Folder + QLatin1String(name), name);
    }
    // Queues the folder's files under the prefix "trip" in the given mode.
    void Prepare(bool copy)
    {
        Form().SetRunHooks(gate_.Hooks());
        SelectFolder(Folder);
        Click("ToolButton3");
        Find<QLineEdit>("Edit2")->setText(QStringLiteral("trip"));
        Click("CheckBox2");
        if (copy)
            Click("RadioButton3");
        Find<QLineEdit>("Edit3")->setText(Home());
        Queued = Column("readyListView", NameColumn);
    }
    static QStringList Sorted(QStringList names)
    {
        names.sort();
        return names;
    }
    // Starts the run and returns once the worker waits before entry `at`.
    void StartRunHeldAt(int at)
    {
        gate_.At = at;
        Press("renameButton");
        ASSERT_TRUE(gate_.Reached.tryAcquire(1, 10000)) << "the run never reached entry " << at;
    }
    void Release()
    {
        gate_.Released.release();
        ASSERT_TRUE(WaitForWork());
    }
    QStringList FilesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // The first `entries` of the rename list and the folder list's names, each against the disk.
    void ExpectListsMatchDisk(int entries)
    {
        const QStringList names = Column("readyListView", NameColumn);
        const QStringList folders = Column("readyListView", DirectoryColumn);
        for (int i = 0; i < entries; ++i)
            EXPECT_TRUE(QFileInfo::exists(folders[i] + names[i])) << names[i].toStdString();
        QStringList listed = Column("folderListView", NameColumn);
        listed.sort();
        EXPECT_EQ(listed, FilesIn(Folder));
    }

    QString Folder;
    QStringList Queued; // the names in the rename list's order

private:
    QTemporaryDir photos_;
    Gate gate_;
};

const char* const LockedControls[] = {
    "OrtusShellTreeView1", "filterEdit",   "CheckBox6",    "Button3",      "ToolButton1", "ToolButton3", "ToolButton7",
    "ToolButton8",         "Edit2",        "CheckBox1",    "CheckBox2",   "CheckBox4",   "SpinEdit1",
    "SpinEdit2",           "SpinEdit3",    "RadioButton2", "RadioButton3", "Edit3",      "Button2",
    "CheckBox3",           "CheckBox5",    "previewButton", "renameButton"};

// Capture times are not read beside work (a run renames the very files):
// those handed to the reader and not started yet are read once the work
// has ended, so that no "Taken" cell is left waiting.
TEST_F(Work, CaptureTimesNotReadDuringWorkAreReadAfterIt)
{
    for (int i = 0; i < 700; ++i) // more than the reader is handed at once
        WriteFile(Folder + QStringLiteral("p%1.jpg").arg(i), "p");
    Prepare(false);
    for (const char* button : {"previewButton", "renameButton"}) {
        SCOPED_TRACE(button);
        Click("ToolButton8"); // queued again: every time unread
        Click("ToolButton3");
        Click(button);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Column("readyListView", TakenColumn).contains(QString()); }, 20000))
            << "a row's time is never read";
    }
}

TEST_F(Work, WhileARunWorksOnlyLookingIsPossibleAndEverythingComesBackAfter)
{
    Prepare(false);
    StartRunHeldAt(1);
    auto* cancel = Find<QPushButton>("cancelButton");
    EXPECT_FALSE(cancel->isHidden()) << "shown before the handler returned";
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(cancel->text(), QStringLiteral("&Cancel"));
    for (const char* name : LockedControls)
        EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    for (const char* name : {"PageControl1", "folderListView", "readyListView", "logMemo", "ToolButton12"})
        EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(Find<QProgressBar>("ProgressBar1")->isTextVisible());
    for (const char* name : {"folderListView", "readyListView"})
        EXPECT_FALSE(Find<QTableView>(name)->horizontalHeader()->sectionsClickable()) << name << ": no sort";

    Release();
    EXPECT_TRUE(cancel->isHidden());
    for (const char* name : LockedControls)
        EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(Find<QTableView>("readyListView")->horizontalHeader()->sectionsClickable());
    auto* bar = Find<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->text(), QStringLiteral("4 of 4"));
    EXPECT_EQ(FilesIn(Folder), (QStringList {"trip-1.jpg", "trip-2.jpg", "trip-3.jpg", "trip-4.jpg"}));
    ExpectListsMatchDisk(4);
}

// A drag of files or a folder from a file manager is refused while work
// runs, as the locked controls are, and so are the window's own ways to queue
// files or show a folder; afterwards a drop is taken again.
TEST_F(Work, NothingFromOutsideChangesTheQueueOrTheFolderWhileARunWorks)
{
    const QString other = Home() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    WriteFile(other + QStringLiteral("/e.jpg"), "e");
    Prepare(false);
    Form().show();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(other + QStringLiteral("/e.jpg"))});
    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(other)});
    QWidget* list = Find<QWidget>("readyListView");
    const QPoint at = Form().mapFromGlobal(list->mapToGlobal(list->rect().center()));
    const auto dragEnters = [&](const QMimeData& data) {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Form(), &enter);
        return enter.isAccepted();
    };
    ASSERT_TRUE(dragEnters(files)) << "taken while no work runs";
    const QString treeFolder = Find<TOrtusShellTreeView>("OrtusShellTreeView1")->SelectedPath();

    StartRunHeldAt(1);
    EXPECT_FALSE(dragEnters(files));
    EXPECT_FALSE(dragEnters(folder));
    Form().QueueFiles({other + QStringLiteral("/e.jpg")});
    EXPECT_FALSE(Form().ShowFolder(other));
    EXPECT_EQ(Column("readyListView", NameColumn), Queued);
    EXPECT_EQ(Find<TOrtusShellTreeView>("OrtusShellTreeView1")->SelectedPath(), treeFolder);
    EXPECT_FALSE(Form().Listing());
    Release();

    EXPECT_EQ(Column("readyListView", NameColumn).size(), 4);
    EXPECT_TRUE(dragEnters(files));
    Form().QueueFiles({other + QStringLiteral("/e.jpg")});
    EXPECT_EQ(Column("readyListView", NameColumn).size(), 5);
}

struct CancelCase {
    bool Copy;
    int At;
};

class CancelAt : public Work, public testing::WithParamInterface<CancelCase> {};

// Cancel stops after the file under way; the run's closing steps still
// bring both lists up to date for the files it renamed or copied.
TEST_P(CancelAt, StopsAfterTheCurrentFileWithTheListsTrue)
{
    const CancelCase c = GetParam();
    Prepare(c.Copy);
    if (c.Copy)
        SelectFolder(Home()); // the output folder, listed again at the end
    StartRunHeldAt(c.At);
    Press("cancelButton");
    EXPECT_FALSE(Find<QWidget>("cancelButton")->isEnabled());
    Release();

    const int done = c.At + 1;
    if (done < 4)
        EXPECT_EQ(LogLines(), QStringList {QStringLiteral("Run cancelled after %1 of 4 files.").arg(done)});
    else
        EXPECT_TRUE(LogLines().isEmpty()) << "nothing was left to cancel";
    QStringList made;
    for (int k = 1; k <= done; ++k)
        made.append(QStringLiteral("trip-%1.jpg").arg(k));
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->text(), QStringLiteral("%1 of 4").arg(done));
    EXPECT_TRUE(Find<QWidget>("cancelButton")->isHidden());
    if (c.Copy) {
        EXPECT_EQ(FilesIn(Home()), made);
        QStringList listed = Column("folderListView", NameColumn);
        listed.sort();
        EXPECT_EQ(listed, made);
        EXPECT_EQ(Column("readyListView", NameColumn), Queued);
        EXPECT_EQ(FilesIn(Folder), Sorted(Queued));
    } else {
        EXPECT_EQ(FilesIn(Folder), Sorted(made + Queued.mid(done)));
        EXPECT_EQ(Column("readyListView", NameColumn), made + Queued.mid(done));
        ExpectListsMatchDisk(4);
    }
}

INSTANTIATE_TEST_SUITE_P(FirstMiddleLast, CancelAt,
                         testing::Values(CancelCase {false, 0}, CancelCase {false, 2}, CancelCase {false, 3},
                                         CancelCase {true, 0}, CancelCase {true, 2}, CancelCase {true, 3}),
                         [](const testing::TestParamInfo<CancelCase>& info) {
                             return std::string(info.param.Copy ? "Copy" : "Rename") + "At"
                                 + std::to_string(info.param.At);
                         });

TEST_F(Work, EscapeCancelsLikeTheButton)
{
    Prepare(false);
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    StartRunHeldAt(1);
    QTest::keyClick(&Form(), Qt::Key_Escape);
    Release();
    EXPECT_EQ(LogLines(), QStringList {QStringLiteral("Run cancelled after 2 of 4 files.")});
}

TEST_F(Work, ClosingDuringARunAsksThenStopsAfterTheFileAndCloses)
{
    Prepare(false);
    Form().show();
    StartRunHeldAt(1);
    Answer = QMessageBox::No;
    Form().close();
    EXPECT_TRUE(Form().isVisible());
    Answer = QMessageBox::Yes;
    Form().close();
    EXPECT_TRUE(Form().isVisible()) << "the window waits for the file under way";
    Release();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(Questions.size(), 2) << "asked once per close, not again when it closes";
    EXPECT_EQ(FilesIn(Folder), Sorted(QStringList {"trip-1.jpg", "trip-2.jpg"} + Queued.mid(2)));
    EXPECT_EQ(LogLines(), QStringList {QStringLiteral("Run cancelled after 2 of 4 files.")});
}

class VanishingFolder : public Work, public testing::WithParamInterface<bool> {};

// A second folder of the queue is removed while the worker is held: a
// rename run stops there with the error box, a copy run logs the source it
// cannot read; either way the window is given back with its lists true.
TEST_P(VanishingFolder, IsReportedAndTheWindowGoesOn)
{
    const bool copy = GetParam();
    const QString other = Home() + QStringLiteral("/other/");
    ASSERT_TRUE(QDir().mkpath(other));
    WriteFile(other + QStringLiteral("e.jpg"), "e");
    Prepare(copy);
    SelectFolder(other);
    Click("ToolButton3");
    SelectFolder(Folder);
    StartRunHeldAt(1);
    ASSERT_TRUE(QDir(other).removeRecursively());
    Release();

    EXPECT_TRUE(Find<QWidget>("cancelButton")->isHidden());
    EXPECT_TRUE(Find<QPushButton>("renameButton")->isEnabled());
    if (copy) {
        EXPECT_TRUE(Errors.isEmpty());
        EXPECT_EQ(LogLines(), (QStringList {QStringLiteral("Rename failed:") + other + QStringLiteral("e.jpg To ")
                                                + Home() + QStringLiteral("/trip-5.jpg"),
                                            QStringLiteral("Failed: No such file or directory (1 file)")}));
        EXPECT_EQ(FilesIn(Home()).size(), 4);
    } else {
        ASSERT_EQ(Errors.size(), 1);
        EXPECT_TRUE(Errors.first().startsWith(ProductTitle + QLatin1Char('|')));
        EXPECT_EQ(FilesIn(Folder), (QStringList {"trip-1.jpg", "trip-2.jpg", "trip-3.jpg", "trip-4.jpg"}));
        ExpectListsMatchDisk(4);
        EXPECT_EQ(Column("readyListView", NameColumn).last(), QStringLiteral("e.jpg"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, VanishingFolder, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Copy" : "Rename");
                         });

TEST_F(Work, APreviewRunsAsWorkAndLeavesTheProgressBarWhereTheRunLeftIt)
{
    Prepare(false);
    Click("renameButton");
    auto* bar = Find<QProgressBar>("ProgressBar1");
    ASSERT_EQ(bar->text(), QStringLiteral("4 of 4"));
    Find<QCheckBox>("CheckBox1")->setChecked(true);
    Press("previewButton");
    EXPECT_TRUE(Form().Working());
    EXPECT_FALSE(Find<QWidget>("cancelButton")->isHidden());
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(Find<TOutputListBox>("outputListBox")->Lines().size(), 4);
    EXPECT_EQ(bar->text(), QStringLiteral("4 of 4"));
    EXPECT_TRUE(Find<QWidget>("cancelButton")->isHidden());
}
} // namespace
