// A journal on a full disk: a small tmpfs mounted on the journal folder.
#include "engine/journalstore.h"
#include "engine/runwork.h"
#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
constexpr qint64 Page = 4096;

// A tmpfs of `kib` KiB mounted at a folder for one scope.
class SmallTmpfs {
public:
    SmallTmpfs(const QString& at, int kib) : at_(QFile::encodeName(at))
    {
        QDir().mkpath(at);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0700";
        mounted_ = ::mount("tmpfs", at_.constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted_)
            why_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallTmpfs()
    {
        if (mounted_ && ::umount(at_.constData()) != 0)
            ::umount2(at_.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool Mounted() const { return mounted_; }
    QString Why() const { return why_; }

private:
    QByteArray at_;
    bool mounted_ = false;
    QString why_;
};

// Fills the file system of `folder` with one file, leaving `room` bytes (whole pages).
bool FillLeaving(const QString& folder, qint64 room)
{
    const int fd = ::open(QFile::encodeName(folder + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray block(static_cast<int>(Page), 'x');
    qint64 filled = 0;
    while (fd >= 0 && ::write(fd, block.constData(), static_cast<size_t>(Page)) == Page)
        filled += Page;
    const bool left = fd >= 0 && filled >= room && ::ftruncate(fd, filled - room) == 0;
    ::close(fd);
    return left;
}

class LineReporter : public WorkReporter {
public:
    void Progress(WorkPhase, int, int) override {}
    void Log(const QString& line) override { Lines.append(line); }
    bool CancelRequested() override { return false; }
    QStringList Lines;
};

class JournalFull : public RunTest {
protected:
    // A folder of `count` files with names long enough to make a big plan.
    QString ManyFiles(const QString& name, int count)
    {
        const QString folder = Dir(name);
        for (int i = 0; i < count; ++i)
            WriteFile(folder + QStringLiteral("holiday-at-the-sea-%1.jpg").arg(i, 5, 10, QLatin1Char('0')), "x");
        return folder;
    }
    RunOutcome RenameAll(const QString& folder, const QString& prefix, QStringList& lines)
    {
        RunInput input;
        input.Options = Options(prefix, RenameMode::RenameInPlace, Root());
        input.Queue = RowsOfFolder(folder);
        LineReporter reporter;
        RunOutcome outcome = ExecuteRun(input, reporter);
        lines = reporter.Lines;
        return outcome;
    }
    // The bytes of the plan of a rename of `folder`: measured by a run under
    // another journal folder, which is then undone.
    qint64 PlanBytes(const QString& folder, const QString& prefix)
    {
        const ScopedEnv elsewhere("XDG_STATE_HOME", Root() + QStringLiteral("/measure"));
        QStringList lines;
        RenameAll(folder, prefix, lines);
        const QByteArray text = ReadFile(LastJournalPath());
        Journal journal;
        QString why;
        EXPECT_TRUE(ReadJournal(LastJournalPath(), journal, why)) << why.toStdString();
        UndoRun(journal, [](const QString& line) { ADD_FAILURE() << line.toStdString(); });
        return text.indexOf('\n', text.indexOf("\nS\t") + 1) + 1;
    }
};

// Whether the journal is lost at its plan or part-way, the run goes on with
// one log line, its summary offers no undo, and Undo Last Run offers
// nothing rather than the run before it.
TEST_F(JournalFull, AJournalLostToAFullDiskLeavesNothingToUndo)
{
    const ScopedEnv state("XDG_STATE_HOME", Root() + QStringLiteral("/state"));
    struct Case {
        const char* Name;
        bool PlanFits; // else the disk is full from the start
    };
    for (const Case& c : {Case {"lost at its plan", false}, Case {"lost part-way", true}}) {
        SCOPED_TRACE(c.Name);
        QDir(Root()).removeRecursively();
        List.Clear();
        const QString many = ManyFiles(QStringLiteral("many"), 1500);
        // The plan and a few batches of records fit.
        const qint64 room = c.PlanFits ? (PlanBytes(many, QStringLiteral("sea")) + Page - 1) / Page * Page + Page : 0;
        const SmallTmpfs disk(JournalFolder(), 1024);
        if (!disk.Mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.Why().toStdString() << "); the full disk is not tested";
        const QString earlier = Dir(QStringLiteral("earlier"));
        QueueNew({earlier + "a.jpg"});
        ASSERT_EQ(Run(Options(QStringLiteral("earlier"), RenameMode::RenameInPlace, Root())), QStringList());
        ASSERT_TRUE(CanUndoLastJournal());
        ASSERT_TRUE(FillLeaving(JournalFolder(), room));

        QStringList lines;
        const RunOutcome outcome = RenameAll(many, QStringLiteral("sea"), lines);
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Undo journal unavailable: "))) << lines[0].toStdString();
        EXPECT_EQ(outcome.Files.Handled, 1500);
        EXPECT_EQ(outcome.Undoable, false);
        EXPECT_EQ(JournalPaths().size(), 2);
        EXPECT_EQ(JournalStore().Latest(JournalAccess::Look).Is, LastRun::State::NoRecord);
        EXPECT_FALSE(CanUndoLastJournal());
        EXPECT_EQ(FilesBelow(earlier).keys(), QStringList {"earlier-001.jpg"});

        // With room again, the next run can be undone.
        QFile::remove(JournalFolder() + "/filler");
        ASSERT_EQ(Run(Options(QStringLiteral("again"), RenameMode::RenameInPlace, Root())), QStringList());
        EXPECT_TRUE(CanUndoLastJournal());
    }
}
} // namespace
