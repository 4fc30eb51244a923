// A copy run whose target already holds the source's bytes writes nothing
// there; any other file at the target is replaced as before.
#include "engine/journalstore.h"
#include "engine/runwork.h"
#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

namespace {
// Reporter that keeps every logged line and can ask a run to stop at one position of the Files
// phase.
class Lines : public WorkReporter {
public:
    QStringList Logged;
    // The Files position at which a stop is requested; with the default -1 a stop is asked for
    // only if the run reports that position.
    int CancelAt = -1;
    // stop_ is set anew on each call, so a stop request holds only until the next Progress call
    // with another phase or position.
    void Progress(WorkPhase phase, int position, int) override { stop_ = phase == WorkPhase::Files && position == CancelAt; }
    void Log(const QString& line) override { Logged.append(line); }
    bool CancelRequested() override { return stop_; }

private:
    bool stop_ = false;
};

// lstat gives a symbolic link's own inode rather than its target's, and a path that cannot be
// stat'ed gives 0. Comparing the number before and after a run shows whether the path still names
// the same file or a new one was put there.
ino_t InodeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class AlreadyThere : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // This follows the freedesktop layout $XDG_DATA_HOME/Trash/files, matching the
        // XDG_DATA_HOME the tests set to Root() + "/data", so replaced targets land here and can
        // be counted.
        trash_ = Root() + QStringLiteral("/data/Trash/files");
        // Dir's result is joined straight to file names below, so it ends in a separator.
        card_ = Dir(QStringLiteral("card"));
        out_ = Dir(QStringLiteral("out"));
    }
    // Copies the current queue into out_ under the prefix "trip" with the "*.*" filter; companions
    // turns on KeepCompanions so sidecars go along with their files.
    RunOutcome Copy(Lines& lines, bool companions = false)
    {
        RunInput input;
        input.Options = Options(QStringLiteral("trip"), RenameMode::CopyToOutput, out_);
        input.Options.KeepCompanions = companions;
        input.Queue = List.Rows();
        input.Filter = QStringLiteral("*.*");
        return ExecuteRun(input, lines);
    }
    // A missing Undoable counts as false, which drops the undo hint from the summary, as in
    // "Copied 0 files, 4 already there".
    QString Summary(const RunOutcome& outcome) const
    {
        return RunSummary(outcome.Files, RenameMode::CopyToOutput, outcome.Undoable.value_or(false));
    }
    // Hidden and system entries are listed too, so every file the run moved to the Trash is
    // counted.
    QStringList Trashed() const { return QDir(trash_).entryList(QDir::Files | QDir::System | QDir::Hidden); }

    QString trash_;
    QString card_;
    QString out_;
};

// Each kind of file already at the target, with what the run does to it.
TEST_F(AlreadyThere, OnlyTheSameBytesInAPlainFileAreLeftAlone)
{
    const ScopedEnv data("XDG_DATA_HOME", Root() + QStringLiteral("/data"));
    struct Case {
        const char* name;
        std::function<void(const QString& target)> place;
        bool kept;          // the target is not touched
        bool replaced;      // the old target went to the Trash
        const char* failed; // the reason a failed copy gives, or nullptr
    };
    const QByteArray bytes = "the photo's bytes";
    const QString elsewhere = Root() + QStringLiteral("/same.jpg");
    WriteFile(elsewhere, bytes);
    // Only the first case is a plain file with equal bytes. The link reaches the same bytes
    // through its target yet is replaced, and a folder is kept only because the copy fails on it.
    const Case cases[] = {
        {"same bytes", [&](const QString& t) { WriteFile(t, bytes); }, true, false, nullptr},
        {"same size, other bytes", [&](const QString& t) { WriteFile(t, "the photo's bytez"); }, false, true, nullptr},
        {"same start, longer", [&](const QString& t) { WriteFile(t, bytes + "!"); }, false, true, nullptr},
        {"empty", [&](const QString& t) { WriteFile(t, ""); }, false, true, nullptr},
        {"a link to the same bytes", [&](const QString& t) { ASSERT_TRUE(QFile::link(elsewhere, t)); }, false, true, nullptr},
        {"a folder", [&](const QString& t) { ASSERT_TRUE(QDir().mkdir(t)); }, true, false, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty output folder and Trash and a queue of one file, so
        // counts and marks belong to that case alone.
        QDir(out_).removeRecursively();
        QDir(trash_).removeRecursively();
        List.Clear();
        Dir(QStringLiteral("out"));
        // The one queued file gets the first number, so this is the name the run aims at.
        const QString target = out_ + QStringLiteral("trip-001.jpg");
        WriteFile(card_ + QStringLiteral("a.jpg"), bytes);
        Queue({card_ + QStringLiteral("a.jpg")});
        c.place(target);
        const ino_t before = InodeOf(target);

        Lines lines;
        const RunOutcome outcome = Copy(lines);

        // The same-bytes case expects no line at all; a failure gives its per-file line and then
        // one summary line with the reason and count.
        QStringList expected;
        if (c.replaced)
            expected.append(QStringLiteral("Replaced: ") + target + QStringLiteral(" (moved to the Trash)"));
        if (c.failed)
            expected << QStringLiteral("Rename failed:") + card_ + QStringLiteral("a.jpg To ") + target
                     << QStringLiteral("Failed: %1 (1 file)").arg(QLatin1String(c.failed));
        EXPECT_EQ(lines.Logged, expected);
        // For the link, lstat sees the link itself, so replacing it with a plain file changes the
        // inode even though the bytes stay equal.
        EXPECT_EQ(InodeOf(target) == before, c.kept);
        EXPECT_EQ(Trashed().size(), c.replaced ? 1 : 0);
        // Only a kept target with no failure counts as already there: 1 for "same bytes", 0 for "a
        // folder".
        EXPECT_EQ(outcome.Files.AlreadyThere, c.kept && !c.failed ? 1 : 0);
        EXPECT_EQ(outcome.Files.Handled, c.kept ? 0 : 1);
        EXPECT_EQ(outcome.Files.Replaced, c.replaced ? 1 : 0);
        // The single row stays marked unless the copy failed, so a row whose target already held
        // its bytes counts as done.
        EXPECT_EQ(outcome.Marks, std::vector<bool> {!c.failed});
        if (!c.failed) {
            EXPECT_EQ(ReadFile(target), bytes);
        }
    }
}

// The same import again, files and sidecars, writes nothing and logs
// nothing; undoing that second run takes none of the first run's copies.
TEST_F(AlreadyThere, ASecondRunCopiesNothingAndItsUndoLeavesTheFirstRunsCopies)
{
    const ScopedEnv data("XDG_DATA_HOME", Root() + QStringLiteral("/data"));
    // A sidecar of the first shot, so with companions on the first run copies four files from
    // three queued rows.
    WriteFile(card_ + QStringLiteral("IMG_0001.xmp"), "edits");
    QueueNew({card_ + QStringLiteral("IMG_0001.CR2"), card_ + QStringLiteral("IMG_0002.JPG"),
              card_ + QStringLiteral("IMG_0003.JPG")});
    Lines first;
    EXPECT_EQ(Summary(Copy(first, true)), QStringLiteral("Copied 4 files, undo with Edit > Undo Last Run"));
    const QMap<QString, QByteArray> copies = FilesBelow(out_);
    ASSERT_EQ(copies.size(), 4);
    // The inodes let the checks after the second run and its undo tell that each copy is still the
    // same file, not an equal rewrite.
    QMap<QString, ino_t> inodes;
    for (const QString& name : copies.keys())
        inodes.insert(name, InodeOf(out_ + name));

    Lines second;
    const RunOutcome again = Copy(second, true);
    EXPECT_EQ(second.Logged, QStringList {});
    EXPECT_EQ(Summary(again), QStringLiteral("Copied 0 files, 4 already there"));
    EXPECT_EQ(again.Marks, (std::vector<bool> {true, true, true}));
    EXPECT_EQ(Trashed(), QStringList {});

    Journal journal;
    QString why;
    ASSERT_TRUE(ReadJournal(LastJournalPath(), journal, why)) << why.toStdString();
    // UndoRun is still called with CanUndo false, to show it then logs nothing and touches no
    // copy.
    EXPECT_FALSE(CanUndo(journal));
    QStringList undoLines;
    UndoRun(journal, [&](const QString& line) { undoLines.append(line); });
    EXPECT_EQ(undoLines, QStringList {});
    EXPECT_EQ(FilesBelow(out_), copies);
    for (const QString& name : copies.keys())
        EXPECT_EQ(InodeOf(out_ + name), inodes.value(name)) << name.toStdString();
}

TEST_F(AlreadyThere, ARunAfterACancelCopiesOnlyTheRest)
{
    QueueNew({card_ + QStringLiteral("a.jpg"), card_ + QStringLiteral("b.jpg"), card_ + QStringLiteral("c.jpg"),
              card_ + QStringLiteral("d.jpg")});
    Lines cancelled;
    // Progress at Files position 2 asks for a stop; the check below expects two copies by then.
    cancelled.CancelAt = 2;
    EXPECT_TRUE(Copy(cancelled).Cancelled);
    ASSERT_EQ(FilesBelow(out_).size(), 2);
    const ino_t firstCopy = InodeOf(out_ + QStringLiteral("trip-001.jpg"));

    Lines rest;
    const RunOutcome outcome = Copy(rest);
    EXPECT_EQ(rest.Logged, QStringList {});
    EXPECT_EQ(Summary(outcome), QStringLiteral("Copied 2 files, 2 already there, undo with Edit > Undo Last Run"));
    EXPECT_EQ(InodeOf(out_ + QStringLiteral("trip-001.jpg")), firstCopy);
    // Each queued file holds its own name, so the values in name order show trip-001 to trip-004
    // hold a.jpg to d.jpg.
    EXPECT_EQ(FilesBelow(out_).values(), (QList<QByteArray> {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
}
} // namespace
