/*
 * Tests the Undo Last Run command and the offer at start to undo a run that did not finish, both
 * driven by the journal a run writes. UndoMenu removes every journal file before each test, writes
 * a.jpg and b.jpg, and rebuilds the expected question text from the last journal's start time.
 * Unfinished writes a journal by hand: it begins a two-entry rename, renames the first file on
 * disk and marks only entry 0 done, as a run killed after its first file would leave it.
 * Questions, Messages and Answer record and answer the window's dialogs.
 */
#include "form1fixture.h"

#include "engine/journalstore.h"
#include "platform/datetime.h"
#include "support/fixtures.h"
#include "ui/globals.h"
#include "ui/outputlistbox.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {
class UndoMenu : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(photos_.isValid());
        Folder = QDir::cleanPath(photos_.path());
        // Journals of earlier tests in this process are not this test's.
        for (const QString& path : JournalPaths())
            QFile::remove(path);
        WriteFile(In("a.jpg"), "a");
        WriteFile(In("b.jpg"), "b");
    }
    QString In(const QString& name) const { return Folder + QLatin1Char('/') + name; }
    QAction* Undo() { return Find<QAction>("UndoRun1"); }
    void QueueAll()
    {
        SelectFolder(Folder);
        Click("ToolButton3");
    }
    // Plain files only, sorted by name, so results compare without depending on the directory's
    // order.
    static QStringList Names(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // The question about the last run: its files, where they went, and when it began.
    static QString Asked(int files, const QString& where)
    {
        Journal journal;
        QString why;
        EXPECT_TRUE(ReadJournal(LastJournalPath(), journal, why)) << why.toStdString();
        // A journal without a start time is shown as the epoch; fromSecsSinceEpoch gives local
        // time.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(journal.StartedAt.value_or(0));
        // The local date and time are re-encoded and formatted as the window does, so the text
        // matches the question exactly.
        const QString at = DateTimeText(EncodeDateTime(start.date().year(), start.date().month(), start.date().day(),
                                                       start.time().hour(), start.time().minute(), start.time().second()));
        return ProductTitle + QStringLiteral("|Undo the last run (%1 files, %2 at %3)?").arg(files).arg(where, at);
    }

    QString Folder;

private:
    QTemporaryDir photos_;
};

TEST_F(UndoMenu, TheEditMenuUndoesTheLastRenameRunOnce)
{
    auto* edit = Find<QMenu>("Edit1");
    EXPECT_TRUE(edit->menuAction()->isVisible());
    // Undo comes first, then separator N2, then Remove1.
    EXPECT_EQ(edit->actions(), (QList<QAction*> {Undo(), Find<QAction>("N2"), Find<QAction>("Remove1")}));
    EXPECT_EQ(Undo()->text(), QStringLiteral("&Undo Last Run"));
    EXPECT_FALSE(Undo()->isEnabled());

    QueueAll();
    Click("renameButton");
    const QStringList renamed = Names(Folder);
    ASSERT_NE(renamed, (QStringList {"a.jpg", "b.jpg"}));
    EXPECT_TRUE(Undo()->isEnabled());

    // With No answered, the question is asked once and the files keep their new names.
    Answer = QMessageBox::No;
    Undo()->trigger();
    EXPECT_EQ(Questions, QStringList {Asked(2, QStringLiteral("renamed in ") + Folder)});
    EXPECT_EQ(Names(Folder), renamed);

    Answer = QMessageBox::Yes;
    // With Yes the undo runs as work in progress, so Rename and Undo are disabled until
    // WaitForWork returns.
    Undo()->trigger();
    // The undo is long work: the controls are locked until it ends.
    EXPECT_TRUE(Form().Working());
    EXPECT_FALSE(Find<QPushButton>("renameButton")->isEnabled());
    EXPECT_FALSE(Undo()->isEnabled());
    ASSERT_TRUE(WaitForWork());
    ASSERT_TRUE(WaitForListing());
    EXPECT_TRUE(Find<QPushButton>("renameButton")->isEnabled());
    // The bar's text counts the files undone against the files in the run.
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->text(), QStringLiteral("2 of 2"));
    EXPECT_EQ(Names(Folder), (QStringList {"a.jpg", "b.jpg"}));
    QStringList queued = Column("readyListView", NameColumn);
    queued.sort();
    EXPECT_EQ(queued, (QStringList {"a.jpg", "b.jpg"}));
    QStringList listed = Column("folderListView", NameColumn);
    listed.sort();
    EXPECT_EQ(listed, (QStringList {"a.jpg", "b.jpg"}));
    // After one undo the command is disabled, so a run can be undone only once.
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(UndoMenu, ACopyRunIsUndoneWithTheReplacedFileBack)
{
    const QString out = Home() + QStringLiteral("/out");
    QDir().mkpath(out);
    Find<QRadioButton>("RadioButton3")->setChecked(true);
    Find<QLineEdit>("Edit3")->setText(out);
    QueueAll();
    Click("previewButton");
    const QStringList targets = Find<TOutputListBox>("outputListBox")->Lines();
    ASSERT_EQ(targets.size(), 2);
    // A file already at the first target is replaced by the copy run.
    WriteFile(targets[0], "there before");
    Click("renameButton");
    // The target now holds the source's content, which is the source's name without ".jpg".
    EXPECT_EQ(ReadFile(targets[0]) + ".jpg", Column("readyListView", NameColumn).value(0).toUtf8());
    EXPECT_EQ(LogLines(), QStringList {QStringLiteral("Replaced: ") + targets[0] + QStringLiteral(" (moved to the Trash)")});

    // Built before the trigger, so it reads the copy run's journal as it was before the undo.
    const QString asked = Asked(2, QStringLiteral("copied to ") + QDir::cleanPath(out));
    Undo()->trigger();
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(Questions, QStringList {asked});
    // Undo removes the copies but restores the replaced file with its earlier content.
    EXPECT_EQ(Names(out), QStringList {QFileInfo(targets[0]).fileName()});
    EXPECT_EQ(ReadFile(targets[0]), "there before");
    EXPECT_EQ(Names(Folder), (QStringList {"a.jpg", "b.jpg"}));
}

TEST_F(UndoMenu, ABadJournalIsRefusedWithAMessageAndNothingIsDone)
{
    QueueAll();
    Click("renameButton");
    const QStringList renamed = Names(Folder);
    QFile journal(LastJournalPath());
    ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
    QByteArray text = journal.readAll();
    // Both names have the same length, so writing from offset 0 overwrites the whole text with no
    // leftover bytes.
    text.replace("a.jpg", "x.jpg");
    journal.seek(0);
    journal.write(text);
    journal.close();
    EXPECT_TRUE(Undo()->isEnabled()); // as it was after the run
    Undo()->trigger();
    // The changed journal is refused before any question is asked, and nothing on disk changes.
    EXPECT_TRUE(Questions.isEmpty());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("The journal of the last run is refused, nothing is undone: ")));
    EXPECT_EQ(Names(Folder), renamed);
    EXPECT_FALSE(Undo()->isEnabled());
}

// A run that a kill stopped after its first file.
class Unfinished : public UndoMenu {
protected:
    void SetUp() override
    {
        UndoMenu::SetUp();
        // Each entry holds source, target, an empty field and the source's stamp taken before the
        // rename.
        std::vector<PlannedEntry> plan {{In("a.jpg"), In("x-1.jpg"), {}, StampOf(In("a.jpg"))},
                                        {In("b.jpg"), In("x-2.jpg"), {}, StampOf(In("b.jpg"))}};
        QString why;
        // The journal is begun before any file is touched, as a run does.
        auto journal = RunJournal::Begin(JournalMode::Rename, plan, why);
        ASSERT_TRUE(journal) << why.toStdString();
        // The rename happens on disk before entry 0 is marked done, so the journal records only
        // finished work.
        ASSERT_TRUE(QFile::rename(In("a.jpg"), In("x-1.jpg")));
        ASSERT_TRUE(journal->Done(0, why));
    }
    // "1 of 2" matches the one entry marked done out of the two planned.
    const QString Question = ProductTitle
        + QStringLiteral("|The last run did not finish: 1 of 2 files were done. Undo what it did?");
};

TEST_F(Unfinished, YesAtStartUndoesWhatItDid)
{
    // The default answer undoes what was done, so a.jpg comes back and nothing is left to undo.
    Form().OfferUnfinishedRun();
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(Questions, QStringList {Question});
    EXPECT_EQ(Names(Folder), (QStringList {"a.jpg", "b.jpg"}));
    EXPECT_FALSE(Undo()->isEnabled());
    // Once answered, a second offer asks nothing.
    Form().OfferUnfinishedRun();
    EXPECT_EQ(Questions.size(), 1);
}

TEST_F(Unfinished, NoAtStartKeepsItAndAsksNoMore)
{
    Answer = QMessageBox::No;
    Form().OfferUnfinishedRun();
    EXPECT_EQ(Questions, QStringList {Question});
    // With No the first rename stays, and the journal is kept for the menu command.
    EXPECT_EQ(Names(Folder), (QStringList {"b.jpg", "x-1.jpg"}));
    Form().OfferUnfinishedRun();
    EXPECT_EQ(Questions.size(), 1);
    // Kept, it can still be undone from the menu.
    EXPECT_TRUE(Undo()->isEnabled());
}
} // namespace
