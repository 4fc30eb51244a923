// The journal store across windows: journals numbered by the order their
// runs began, a live run's journal left alone by every other process, and
// pruning that never takes the newest or a locked journal.
#include "engine/journalstore.h"
#include "engine/undorun.h"

#include "heldrun.h"
#include "runfixture.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <latch>
#include <thread>

namespace {
class JournalStoreTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        QDir(JournalFolder()).removeRecursively(); // earlier tests' journals in this process
    }
    static QString NameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }
    static QStringList Names()
    {
        QStringList names;
        for (const QString& path : JournalPaths())
            names.append(NameOf(path));
        return names;
    }
    // A journal file of this name in the journal folder (an earlier
    // version's or another window's), with a plan of no entries.
    static void PutJournal(const QString& name)
    {
        std::vector<PlannedEntry> none;
        QString why;
        auto journal = RunJournal::Begin(JournalMode::Rename, none, why);
        ASSERT_TRUE(journal) << why.toStdString();
        ASSERT_TRUE(journal->Finish(why));
        ASSERT_TRUE(QFile::rename(journal->Path(), JournalFolder() + u'/' + name));
    }
    // Folders of files a.jpg and b.jpg for child runs.
    QString Photos(const QString& name)
    {
        const QString folder = Dir(name);
        WriteFile(folder + "a.jpg", name.toUtf8() + " a");
        WriteFile(folder + "b.jpg", name.toUtf8() + " b");
        return folder;
    }
};

// The newest run is the one that began last, whatever the names or the
// clock say; earlier versions' journals, named by their clock, come first.
TEST_F(JournalStoreTest, TheNewestRunIsTheLastBegunNotTheLatestByClock)
{
    struct Case {
        const char* Name;
        QStringList There;    // journals in the folder before the run
        QStringList Expected; // the folder afterwards, oldest first
    };
    const Case cases[] = {
        {"an empty folder", {}, {"run-00000001.journal"}},
        {"earlier versions' journals, one dated far ahead",
         {"20991231-235959999-77-0001.journal", "20261101-101010000-12-0001.journal"},
         {"20261101-101010000-12-0001.journal", "20991231-235959999-77-0001.journal", "run-00000001.journal"}},
        {"numbers past the width of the name",
         {"run-99999999.journal", "run-00000007.journal"},
         {"run-00000007.journal", "run-99999999.journal", "run-100000000.journal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(JournalFolder()).removeRecursively();
        for (const QString& name : c.There)
            PutJournal(name);
        std::vector<PlannedEntry> none;
        QString why;
        auto run = RunJournal::Begin(JournalMode::Rename, none, why);
        ASSERT_TRUE(run) << why.toStdString();
        EXPECT_EQ(Names(), c.Expected);
        EXPECT_EQ(JournalStore().Latest(JournalAccess::Look).Is, LastRun::State::Busy);
        ASSERT_TRUE(run->Finish(why));
        run.reset();
        const LastRun last = JournalStore().Latest(JournalAccess::Look);
        EXPECT_EQ(last.Is, LastRun::State::Readable);
        EXPECT_EQ(NameOf(last.Path), c.Expected.last());
    }
}

// Windows that begin runs at the same moment each get a number of their own.
TEST_F(JournalStoreTest, RunsBegunAtOnceGetNumbersOfTheirOwn)
{
    constexpr int Threads = 8;
    std::latch start(Threads);
    std::vector<QString> paths(Threads);
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            QString why;
            if (auto begun = JournalStore().Begin(why))
                paths[static_cast<size_t>(i)] = begun->Path;
        });
    for (std::thread& thread : threads)
        thread.join();
    const QSet<QString> distinct(paths.begin(), paths.end());
    EXPECT_EQ(distinct.size(), Threads);
    EXPECT_FALSE(distinct.contains(QString()));

    // Two processes, each holding its live run.
    QDir(JournalFolder()).removeRecursively();
    HeldRun first(Photos(QStringLiteral("one")));
    HeldRun second(Photos(QStringLiteral("two")));
    ASSERT_TRUE(first.WaitUntilHeld() && second.WaitUntilHeld());
    EXPECT_EQ(Names(), (QStringList {"run-00000001.journal", "run-00000002.journal"}));
    first.Release();
    second.Release();
}

// What another window may do while a run works in its own process: none of
// it touches the run's journal; once that process is killed, its run is
// offered as unfinished and can be undone.
TEST_F(JournalStoreTest, ALiveRunIsLeftAloneAndItsKilledRunIsOfferedAsUnfinished)
{
    const QString photos = Photos(QStringLiteral("trip"));
    HeldRun run(photos);
    ASSERT_TRUE(run.WaitUntilHeld());
    const QString path = LastJournalPath();
    const QByteArray before = ReadFile(path);
    EXPECT_EQ(JournalStore().Latest(JournalAccess::Look).Is, LastRun::State::Busy);
    EXPECT_EQ(JournalStore().Latest(JournalAccess::Take).Is, LastRun::State::Busy);
    EXPECT_FALSE(CanUndoLastJournal());
    JournalStore().Prune();
    EXPECT_EQ(ReadFile(path), before);

    run.Kill();
    LastRun last = JournalStore().Latest(JournalAccess::Take);
    ASSERT_EQ(last.Is, LastRun::State::Readable) << last.Why.toStdString();
    EXPECT_EQ(last.Path, path);
    EXPECT_FALSE(last.Read.Finished);
    EXPECT_TRUE(CanUndo(last.Read));
    EXPECT_EQ(UndoRun(last.Read, [](const QString& line) { ADD_FAILURE() << line.toStdString(); }).Undone, 1);
    EXPECT_EQ(FilesBelow(photos), (QMap<QString, QByteArray> {{"a.jpg", "trip a"}, {"b.jpg", "trip b"}}));
}

// Pruning keeps the newest journals; a live run's journal stays however
// many runs began after it, and an earlier version's journals dated ahead
// go before any numbered one.
TEST_F(JournalStoreTest, PruningPassesOverTheNewestAndALockedJournal)
{
    for (int i = 0; i < KeptJournals + 3; ++i)
        PutJournal(QStringLiteral("2099%1-000000000-1-0001.journal").arg(i, 4, 10, QLatin1Char('0')));
    HeldRun live(Photos(QStringLiteral("trip")));
    ASSERT_TRUE(live.WaitUntilHeld());
    const QString livePath = LastJournalPath();
    std::vector<PlannedEntry> none;
    QString why;
    for (int i = 0; i < KeptJournals; ++i) {
        auto journal = RunJournal::Begin(JournalMode::Rename, none, why);
        ASSERT_TRUE(journal) << why.toStdString();
        EXPECT_EQ(LastJournalPath(), journal->Path()) << "a run's own journal is the newest";
    }
    QStringList expected {NameOf(livePath)};
    for (int i = 0; i < KeptJournals; ++i)
        expected.append(QStringLiteral("run-%1.journal").arg(i + 2, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(Names(), expected);
    live.Release();
}

// Undo Last Run means the newest run even when the clock was set back
// between two runs (a time zone crossed, a flat clock battery).
TEST_F(JournalStoreTest, TheClockSetBackBetweenTwoRunsLeavesTheSecondTheLast)
{
    const QString faketime = QStandardPaths::findExecutable(QStringLiteral("faketime"));
    if (faketime.isEmpty())
        GTEST_SKIP() << "faketime is not installed (scripts/install-deps.sh installs it); the clock is not set back";
    const QString first = Photos(QStringLiteral("first"));
    const QString second = Photos(QStringLiteral("second"));
    ASSERT_TRUE(RunChild(first));
    ASSERT_TRUE(RunChild(second, {faketime, QStringLiteral("-f"), QStringLiteral("-1d")}));

    LastRun last = JournalStore().Latest(JournalAccess::Take);
    ASSERT_EQ(last.Is, LastRun::State::Readable) << last.Why.toStdString();
    Journal older;
    ASSERT_TRUE(ReadJournal(JournalPaths().first(), older, last.Why));
    ASSERT_TRUE(last.Read.StartedAt && older.StartedAt);
    EXPECT_LT(*last.Read.StartedAt, *older.StartedAt - 3600) << "the second run did not run on a clock set back";
    UndoRun(last.Read, [](const QString& line) { ADD_FAILURE() << line.toStdString(); });
    EXPECT_EQ(FilesBelow(second), (QMap<QString, QByteArray> {{"a.jpg", "second a"}, {"b.jpg", "second b"}}));
    EXPECT_EQ(FilesBelow(first).keys(), (QStringList {"new-00001.jpg", "new-00002.jpg"}));
}
} // namespace
