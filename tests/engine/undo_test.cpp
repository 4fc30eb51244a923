#include "engine/journalstore.h"
#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {
class UndoTest : public RunTest {
protected:
    Journal Last()
    {
        Journal journal;
        QString why;
        EXPECT_TRUE(ReadJournal(LastJournalPath(), journal, why)) << why.toStdString();
        return journal;
    }
    // Undoes the last run; returns its log lines. Unless `left` is set,
    // the run is undone for good afterwards.
    QStringList Undo(UndoOutcome* outcome = nullptr, bool left = false)
    {
        Journal journal = Last();
        EXPECT_TRUE(CanUndo(journal));
        QStringList lines;
        const UndoOutcome done = UndoRun(journal, [&](const QString& line) { lines.append(line); });
        if (outcome)
            *outcome = done;
        EXPECT_EQ(CanUndo(Last()), left) << (left ? "nothing left to try again" : "a second undo of the same run");
        EXPECT_EQ(done.Complete, !left);
        return lines;
    }
    QString TrashFiles() const { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"); }
    QByteArrayList Trashed() const
    {
        QByteArrayList contents;
        for (const QString& name : QDir(TrashFiles()).entryList(QDir::Files))
            contents.append(ReadFile(TrashFiles() + u'/' + name));
        std::sort(contents.begin(), contents.end());
        return contents;
    }
};

TEST_F(UndoTest, RenameRunIsUndoneLastFirstWhereTheFileIsStillTheSame)
{
    const QString trip = Dir(QStringLiteral("trip"));
    QueueNew({trip + "a.jpg", trip + "b.jpg", trip + "c.jpg", trip + "d.jpg", trip + "e.jpg"});
    ASSERT_TRUE(Run(Options(QStringLiteral("trip"), RenameMode::RenameInPlace, Root())).isEmpty());
    WriteFile(trip + "b.jpg", "a new b");                       // old name taken
    WriteFile(trip + "trip-003.jpg", "c.jpg, edited since");    // changed
    QFile::remove(trip + "trip-004.jpg");                       // gone
    QFile::remove(trip + "trip-005.jpg");                       // same bytes, another file
    WriteFile(trip + "trip-005.jpg", "e.jpg");

    UndoOutcome outcome;
    const QStringList refusedForGood {"Undo refused: " + trip + "trip-005.jpg is no longer the file the run renamed",
                                      "Undo refused: " + trip + "trip-004.jpg is gone",
                                      "Undo refused: " + trip + "trip-003.jpg is no longer the file the run renamed"};
    // A name that is taken may be freed: the run stays to be undone again.
    EXPECT_EQ(Undo(&outcome, true),
              refusedForGood + QStringList {"Undo refused: " + trip + "trip-002.jpg: its old name b.jpg is taken"});
    EXPECT_EQ(outcome.Undone, 1);
    EXPECT_EQ(outcome.Retriable, 1);
    EXPECT_EQ(FilesBelow(trip), (QMap<QString, QByteArray> {{"a.jpg", "a.jpg"},
                                                             {"b.jpg", "a new b"},
                                                             {"trip-002.jpg", "b.jpg"},
                                                             {"trip-003.jpg", "c.jpg, edited since"},
                                                             {"trip-005.jpg", "e.jpg"}}));
    ApplyUndoToList(List, outcome);
    EXPECT_EQ(List.Row(0).Name, QStringLiteral("a.jpg"));
    EXPECT_EQ(List.Row(0).SourcePath(), trip + "a.jpg");
    EXPECT_EQ(List.Row(1).SourcePath(), trip + "trip-002.jpg");

    // With the name free again, the second try takes it back and passes
    // over the file the first one did.
    QFile::rename(trip + "b.jpg", trip + "new b.jpg");
    EXPECT_EQ(Undo(&outcome), refusedForGood);
    EXPECT_EQ(outcome.Undone, 1);
    EXPECT_EQ(FilesBelow(trip).value("b.jpg"), "b.jpg");
}

TEST_F(UndoTest, ChainedRenamesComeBackInOrder)
{
    // b.jpg takes the free name c.jpg first, then a.jpg takes b.jpg.
    const QString trip = Dir(QStringLiteral("trip"));
    QueueNew({trip + "b.jpg", trip + "a.jpg"});
    // No naming pattern gives such a chain; its journal is made by hand.
    std::vector<PlannedEntry> plan {{trip + "b.jpg", trip + "c.jpg", {}, StampOf(trip + "b.jpg")},
                                    {trip + "a.jpg", trip + "b.jpg", {}, StampOf(trip + "a.jpg")}};
    QString why;
    auto journal = RunJournal::Begin(JournalMode::Rename, plan, why);
    ASSERT_TRUE(journal) << why.toStdString();
    ASSERT_TRUE(QFile::rename(trip + "b.jpg", trip + "c.jpg") && journal->Done(0, why));
    ASSERT_TRUE(QFile::rename(trip + "a.jpg", trip + "b.jpg") && journal->Done(1, why));
    ASSERT_TRUE(journal->Finish(why));
    EXPECT_TRUE(Undo().isEmpty());
    EXPECT_EQ(FilesBelow(trip), (QMap<QString, QByteArray> {{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}}));
}

// Cancels once the undo has reported `before` entries passed.
class CancellingReporter : public WorkReporter {
public:
    explicit CancellingReporter(int before) : before_(before) {}
    void Progress(WorkPhase, int position, int maximum) override { Positions.append({position, maximum}); }
    void Log(const QString& line) override { Lines.append(line); }
    bool CancelRequested() override { return !Positions.isEmpty() && Positions.last().first >= before_; }
    QList<QPair<int, int>> Positions;
    QStringList Lines;

private:
    int before_;
};

// The second pass meets the last entry undone already: a renamed file that
// has its old name again, a copy whose target holds the file it replaced.
TEST_F(UndoTest, ACancelledUndoStopsAfterItsFileAndCanBeRunAgain)
{
    using Files = QMap<QString, QByteArray>;
    struct Case {
        const char* Name;
        RenameMode Mode;
        Files Cancelled; // the run's folder after the undo cancelled after one file
        Files Undone;
    };
    const Case cases[] = {
        {"rename", RenameMode::RenameInPlace,
         {{"c.jpg", "c.jpg"}, {"trip-001.jpg", "a.jpg"}, {"trip-002.jpg", "b.jpg"}},
         {{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}},
        {"copy over an older file", RenameMode::CopyToOutput,
         {{"trip-001.jpg", "a.jpg"}, {"trip-002.jpg", "b.jpg"}, {"trip-003.jpg", "old 3"}},
         {{"trip-003.jpg", "old 3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(Root()).removeRecursively();
        List.Clear();
        const QString trip = Dir(QStringLiteral("trip"));
        const QString out = Dir(QStringLiteral("out"));
        const QString folder = c.Mode == RenameMode::CopyToOutput ? out : trip;
        WriteFile(out + "trip-003.jpg", "old 3");
        QueueNew({trip + "a.jpg", trip + "b.jpg", trip + "c.jpg"});
        Run(Options(QStringLiteral("trip"), c.Mode, folder));
        Journal journal = Last();
        CancellingReporter cancelling(1);
        const UndoOutcome part = UndoRun(journal, cancelling);
        EXPECT_TRUE(part.Cancelled);
        EXPECT_EQ(part.Undone, 1);
        EXPECT_EQ(cancelling.Positions, (QList<QPair<int, int>> {{0, 3}, {1, 3}}));
        EXPECT_EQ(cancelling.Lines, QStringList {QStringLiteral("Run cancelled after 1 of 3 files.")});
        EXPECT_EQ(FilesBelow(folder), c.Cancelled);
        EXPECT_EQ(Undo(), QStringList()); // the journal is still there to undo, and the rest comes back
        EXPECT_EQ(FilesBelow(folder), c.Undone);
        EXPECT_EQ(Trashed(), QByteArrayList());
    }
}

// An undo that could not take everything back can be tried again as long as
// a refusal may pass (a name taken, a card not put back, a cancel); the
// second try passes over what the first took back, without a line for it.
TEST_F(UndoTest, AnUndoThatMayStillSucceedCanBeTriedAgain)
{
    struct Case {
        const char* Name;
        RenameMode Mode;
        std::function<void()> Break; // before the first try
        std::function<void()> Mend;  // before the second
        int CancelAfter;             // the first try is cancelled after this many entries (-1: never)
        bool ComesBack;              // the second try takes back the rest
    };
    const QString day1 = Root() + "/day1/";
    const QString day2 = Root() + "/day2/";
    const QString out = Root() + "/out/";
    const auto move = [](const QString& from, const QString& to) { return [=] { ASSERT_TRUE(QDir().rename(from, to)); }; };
    const Case cases[] = {
        {"every old name taken", RenameMode::RenameInPlace,
         [&] { WriteFile(day1 + "a.jpg", "new a"); WriteFile(day2 + "b.jpg", "new b"); },
         [&] { QFile::remove(day1 + "a.jpg"); QFile::remove(day2 + "b.jpg"); }, -1, true},
        {"one folder's card not there", RenameMode::RenameInPlace, move(day1, Root() + "/away"), move(Root() + "/away", day1), -1, true},
        {"the copies' card not there", RenameMode::CopyToOutput, move(out, Root() + "/away"), move(Root() + "/away", out), -1, true},
        {"a copy undo cancelled", RenameMode::CopyToOutput, [] {}, [] {}, 1, true},
        {"every file changed since", RenameMode::RenameInPlace,
         [&] { WriteFile(day1 + "trip-001.jpg", "edited"); WriteFile(day2 + "trip-002.jpg", "edited"); }, [] {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(Root()).removeRecursively();
        List.Clear();
        QDir().mkpath(out);
        QueueNew({Dir("day1") + "a.jpg", Dir("day2") + "b.jpg"});
        ASSERT_EQ(Run(Options(QStringLiteral("trip"), c.Mode, out)), QStringList());
        c.Break();
        Journal journal = Last();
        CancellingReporter first(c.CancelAfter < 0 ? 1 << 30 : c.CancelAfter);
        const UndoOutcome tried = UndoRun(journal, first);
        EXPECT_FALSE(tried.Complete);
        EXPECT_TRUE(CanUndo(Last()));
        c.Mend();
        QStringList lines;
        journal = Last();
        const UndoOutcome again = UndoRun(journal, [&](const QString& line) { lines.append(line); });
        EXPECT_EQ(again.Complete, c.ComesBack);
        EXPECT_EQ(CanUndo(Last()), !c.ComesBack);
        if (!c.ComesBack)
            continue;
        EXPECT_EQ(lines, QStringList());
        EXPECT_EQ(FilesBelow(day1), (QMap<QString, QByteArray> {{"a.jpg", "a.jpg"}}));
        EXPECT_EQ(FilesBelow(day2), (QMap<QString, QByteArray> {{"b.jpg", "b.jpg"}}));
        EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {}));
    }
}

TEST_F(UndoTest, CopyRunRemovesItsCopiesAndBringsBackWhatTheyReplaced)
{
    const QString trip = Dir(QStringLiteral("trip"));
    const QString out = Dir(QStringLiteral("out"));
    WriteFile(out + "trip-001.jpg", "old 1");
    WriteFile(out + "trip-002.jpg", "old 2");
    WriteFile(out + "keep.txt", "not the run's");
    QueueNew({trip + "a.jpg", trip + "b.jpg", trip + "c.jpg", trip + "d.jpg"});
    ASSERT_EQ(Run(Options(QStringLiteral("trip"), RenameMode::CopyToOutput, out)),
              (QStringList {"Replaced: " + out + "trip-001.jpg (moved to the Trash)",
                            "Replaced: " + out + "trip-002.jpg (moved to the Trash)"}));
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{"keep.txt", "not the run's"},
                                                            {"trip-001.jpg", "a.jpg"},
                                                            {"trip-002.jpg", "b.jpg"},
                                                            {"trip-003.jpg", "c.jpg"},
                                                            {"trip-004.jpg", "d.jpg"}}));
    EXPECT_EQ(Trashed(), (QByteArrayList {"old 1", "old 2"}));
    EXPECT_EQ(Last().DoneCount(), 4);

    WriteFile(out + "trip-002.jpg", "b.jpg, edited since");
    QFile::remove(out + "trip-004.jpg");
    EXPECT_EQ(Undo(), (QStringList {"Undo refused: " + out + "trip-004.jpg is gone",
                                    "Undo refused: " + out + "trip-002.jpg is no longer the file the run copied"}));
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{"keep.txt", "not the run's"},
                                                            {"trip-001.jpg", "old 1"},
                                                            {"trip-002.jpg", "b.jpg, edited since"}}));
    EXPECT_EQ(Trashed(), QByteArrayList {"old 2"});
    EXPECT_EQ(FilesBelow(trip).size(), 4);
}

TEST_F(UndoTest, CopyWithoutATrashRefusesToReplaceAndKeepsTheOldFile)
{
    const QString trip = Dir(QStringLiteral("trip"));
    const QString out = Dir(QStringLiteral("out"));
    WriteFile(Root() + "/notafolder", "x");
    const ScopedEnv data("XDG_DATA_HOME", Root() + "/notafolder");
    WriteFile(out + "trip-001.jpg", "old 1");
    QueueNew({trip + "a.jpg", trip + "b.jpg"});
    EXPECT_EQ(Run(Options(QStringLiteral("trip"), RenameMode::CopyToOutput, out)),
              QStringList {"Rename refused:" + trip + "a.jpg To " + out + "trip-001.jpg"
                           + ": the file it would replace cannot be moved to the Trash"});
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{"trip-001.jpg", "old 1"}, {"trip-002.jpg", "b.jpg"}}));
    EXPECT_EQ(MarksOf(List), (QStringList {"clear", "set"}));
    EXPECT_EQ(Undo(), QStringList());
    EXPECT_EQ(FilesBelow(out), (QMap<QString, QByteArray> {{"trip-001.jpg", "old 1"}}));
}

TEST_F(UndoTest, AnUnwritableJournalCostsOneLineNotTheRun)
{
    const QString trip = Dir(QStringLiteral("trip"));
    WriteFile(Root() + "/notafolder", "x");
    const ScopedEnv state("XDG_STATE_HOME", Root() + "/notafolder");
    QueueNew({trip + "a.jpg", trip + "b.jpg"});
    const QStringList lines = Run(Options(QStringLiteral("trip"), RenameMode::RenameInPlace, Root()));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Undo journal unavailable: "))) << lines[0].toStdString();
    EXPECT_EQ(FilesBelow(trip), (QMap<QString, QByteArray> {{"trip-001.jpg", "a.jpg"}, {"trip-002.jpg", "b.jpg"}}));
    EXPECT_TRUE(LastJournalPath().isEmpty());
}
} // namespace
