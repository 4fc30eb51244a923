// Renaming a folder in place onto names its own files hold: a shift by one,
// a swap, rotations, with and without shots and their sidecars. Every entry
// ends under its new name: a chain one rename per file, from its far end,
// a ring through temporary names. A stranger's file in the way is still
// refused, and undo gives every file its old name back.
#include "engine/journalstore.h"
#include "engine/runwork.h"
#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"
#include "support/mounts.h"

#include <algorithm>
#include <vector>

namespace {
using Tree = QMap<QString, QByteArray>;

// Keeps the log lines; asks to cancel once the run has passed `CancelAfter` files.
class LineReporter : public WorkReporter {
public:
    QStringList Lines;
    int CancelAfter = -1;
    void Progress(WorkPhase phase, int position, int) override
    {
        cancel_ = cancel_ || (phase == WorkPhase::Files && CancelAfter >= 0 && position >= CancelAfter);
    }
    void Log(const QString& line) override { Lines.append(line); }
    bool CancelRequested() override { return cancel_; }
    void Reset(int cancelAfter)
    {
        Lines.clear();
        CancelAfter = cancelAfter;
        cancel_ = false;
    }

private:
    bool cancel_ = false;
};

QString Numbered(int n, const char* extension)
{
    return QStringLiteral("x-%1.%2").arg(n, 4, 10, QLatin1Char('0')).arg(QLatin1String(extension));
}

// One folder before and after a run with the prefix "x", four digits.
struct Case {
    const char* Name;
    QStringList Queued; // in queue order; each file holds its own name
    QStringList Strangers; // files in the folder that are not queued
    int Start = 1;
    bool Shots = false;
    QMap<QString, QString> Moved; // old name -> new name; the rest stay
    QStringList Refused; // new names whose entries are refused as taken
    int Temps = 0; // files that pass through a temporary name
};

// Files 1..n shifted by one: a chain, n -> n+1 renamed first.
Case Shift(int n, bool shots)
{
    Case shift { shots ? "ShiftOfShots" : "Shift", {}, {}, 2, shots, {}, {}, 0 };
    for (int i = 1; i <= n; ++i) {
        for (const char* extension :
            shots ? std::vector<const char*> { "CR2", "JPG" } : std::vector<const char*> { "jpg" }) {
            shift.Queued.append(Numbered(i, extension));
            shift.Moved.insert(Numbered(i, extension), Numbered(i + 1, extension));
        }
        if (shots) { // a sidecar that is not queued goes along with its shot
            shift.Strangers.append(Numbered(i, "xmp"));
            shift.Moved.insert(Numbered(i, "xmp"), Numbered(i + 1, "xmp"));
        }
    }
    return shift;
}

// n files rotated by one: file k+1 takes number k, file 1 takes number n.
Case Rotation(const char* name, int n)
{
    Case rotation { name, {}, {}, 1, false, {}, {}, n };
    for (int i = 2; i <= n + 1; ++i) {
        const int from = i <= n ? i : 1;
        rotation.Queued.append(Numbered(from, "jpg"));
        rotation.Moved.insert(Numbered(from, "jpg"), Numbered(i - 1, "jpg"));
    }
    return rotation;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases { Shift(5, false), Shift(4, true), Rotation("SwapOfTwo", 2),
        Rotation("CycleOfThree", 3), Rotation("CycleOfAThousand", 1000) };
    // A shot and its sidecar swapped with another: shots take one number each.
    Case swap { "SwapOfShots",
        { Numbered(2, "CR2"), Numbered(2, "JPG"), Numbered(1, "CR2"), Numbered(1, "JPG") },
        { Numbered(1, "xmp"), Numbered(2, "xmp") }, 1, true, {}, {}, 6 };
    for (const char* extension : { "CR2", "JPG", "xmp" }) {
        swap.Moved.insert(Numbered(1, extension), Numbered(2, extension));
        swap.Moved.insert(Numbered(2, extension), Numbered(1, extension));
    }
    cases.push_back(swap);
    // A file the run does not move holds the last new name of a shift:
    // the whole chain stays, refused as taken, and no file moves at all.
    Case blocked = Shift(3, false);
    blocked.Name = "ShiftBlockedByAStranger";
    blocked.Strangers = { Numbered(4, "jpg") };
    blocked.Moved.clear();
    blocked.Refused = { Numbered(2, "jpg"), Numbered(3, "jpg"), Numbered(4, "jpg") };
    cases.push_back(blocked);
    // Two chains, 1 -> 3 -> 5 and 2 -> 4, with a stranger on 5: the first
    // chain stays, the second still moves.
    Case beside { "ChainBlockedBesideOneThatMoves",
        { Numbered(1, "jpg"), Numbered(2, "jpg"), Numbered(3, "jpg") }, { Numbered(5, "jpg") }, 3, false,
        { { Numbered(2, "jpg"), Numbered(4, "jpg") } }, { Numbered(3, "jpg"), Numbered(5, "jpg") }, 0 };
    cases.push_back(beside);
    return cases;
}

class RenumberRun : public RunTest {
protected:
    RunOutcome Execute(int start, bool shots)
    {
        NamingOptions options = Options(QStringLiteral("x"), RenameMode::RenameInPlace, QString());
        options.MinDigits = 4;
        options.Start = start;
        options.KeepCompanions = shots;
        RunInput input;
        input.Options = options;
        input.Queue = List.Rows();
        input.Filter = QStringLiteral("*.*");
        return ExecuteRun(input, Reporter);
    }
    // Gives the entries their new names as the window does.
    void Apply(const RunOutcome& outcome)
    {
        for (const RenamedEntry& entry : outcome.Renamed) {
            List.SetNameAndDate(entry.Index, entry.Name, entry.Date);
            List.SetSourcePath(entry.Index, outcome.Output[entry.Index]);
        }
    }
    static Journal LastJournal()
    {
        Journal journal;
        QString why;
        EXPECT_TRUE(ReadJournal(LastJournalPath(), journal, why)) << why.toStdString();
        return journal;
    }
    // Undoes the last run, which must go without a refusal, and gives the
    // queue's entries their old names as the window does; returns how many
    // files came back.
    int UndoLast()
    {
        Journal journal = LastJournal();
        QStringList lines;
        const UndoOutcome undone = UndoRun(journal, [&](const QString& line) { lines.append(line); });
        EXPECT_EQ(lines, QStringList());
        EXPECT_TRUE(undone.Complete);
        ApplyUndoToList(List, undone);
        return undone.Undone;
    }
    LineReporter Reporter;
};

class Renumber : public RenumberRun, public ::testing::WithParamInterface<Case> { };

TEST_P(Renumber, EveryEntryEndsUnderItsNewNameAndUndoGivesEveryOldNameBack)
{
    const Case& row = GetParam();
    const QString folder = Dir(QStringLiteral("trip"));
    for (const QString& name : row.Strangers)
        WriteFile(folder + name, name.toUtf8());
    QStringList queued;
    for (const QString& name : row.Queued)
        queued.append(folder + name);
    QueueNew(queued);
    const Tree before = FilesBelow(folder);
    Tree after;
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        after.insert(row.Moved.value(file.key(), file.key()), file.value());

    const RunOutcome outcome = Execute(row.Start, row.Shots);
    Apply(outcome);
    QStringList refused;
    for (const QString& name : row.Refused)
        refused.append(QStringLiteral("Rename failed:") + folder + name + QStringLiteral(" existed "));
    EXPECT_EQ(Reporter.Lines, refused);
    EXPECT_EQ(outcome.Files.Handled, static_cast<int>(row.Moved.size()));
    EXPECT_EQ(FilesBelow(folder), after); // no file left under a temporary name
    if (row.Moved.isEmpty())
        return;
    const Journal journal = LastJournal();
    EXPECT_EQ(std::count_if(journal.Entries.cbegin(), journal.Entries.cend(),
                  [](const JournalEntry& entry) { return !entry.Temp.isEmpty(); }),
        row.Temps);

    EXPECT_EQ(UndoLast(), static_cast<int>(row.Moved.size()));
    EXPECT_EQ(FilesBelow(folder), before);
    QStringList entries;
    for (int i = 0; i < List.Count(); ++i)
        entries.append(List.Row(i).SourcePath());
    EXPECT_EQ(entries, queued);
}

INSTANTIATE_TEST_SUITE_P(Folders, Renumber, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

// On a card a name that differs in letter case only is the same name: the
// files that hold the new names are found all the same.
TEST_F(RenumberRun, OnAnExFatCardNamesThatDifferInLetterCaseOnlyAreOneName)
{
    const QTemporaryDir image;
    ASSERT_TRUE(image.isValid());
    const QString card = Dir(QStringLiteral("card"));
    Mounts mounts;
    MOUNT_OR_SKIP(mounts.ExFat(image.filePath(QStringLiteral("card.img")), card));
    QueueNew({ card + "X-0001.jpg", card + "X-0002.jpg", card + "X-0003.jpg" });
    const Tree before = FilesBelow(card);

    const RunOutcome outcome = Execute(2, false);
    EXPECT_EQ(Reporter.Lines, QStringList());
    EXPECT_EQ(outcome.Files.Handled, 3);
    EXPECT_EQ(FilesBelow(card),
        (Tree { { "x-0002.jpg", "X-0001.jpg" }, { "x-0003.jpg", "X-0002.jpg" },
            { "x-0004.jpg", "X-0003.jpg" } }));
    EXPECT_EQ(UndoLast(), 3);
    EXPECT_EQ(FilesBelow(card), before);
}
// Cancel stops a run once no file is left in a temporary name: the ring
// turns whole first, the entry queued before it is not renamed.
TEST_F(RenumberRun, ACancelWaitsUntilNoFileIsLeftInATemporaryName)
{
    const QString folder = Dir(QStringLiteral("trip"));
    QueueNew({ folder + "zz.jpg", folder + "x-0003.jpg", folder + "x-0004.jpg", folder + "x-0002.jpg" });
    Reporter.CancelAfter = 1;
    const RunOutcome outcome = Execute(1, false);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_EQ(Reporter.Lines, QStringList { CancelledLine(3, 4) });
    EXPECT_EQ(FilesBelow(folder),
        (Tree { { "x-0002.jpg", "x-0003.jpg" }, { "x-0003.jpg", "x-0004.jpg" },
            { "x-0004.jpg", "x-0002.jpg" }, { "zz.jpg", "zz.jpg" } }));
}

// A shift cancelled half way leaves every file under its old name or its
// new one; undo takes back what it did, and the same run started again
// finishes the rest.
TEST_F(RenumberRun, AShiftCancelledHalfWayIsUndoneOrFinishedByTheNextRun)
{
    const QString folder = Dir(QStringLiteral("trip"));
    QStringList queued;
    Tree shifted;
    for (int i = 1; i <= 5; ++i) {
        queued.append(folder + Numbered(i, "jpg"));
        shifted.insert(Numbered(i + 1, "jpg"), Numbered(i, "jpg").toUtf8());
    }
    QueueNew(queued);
    const Tree before = FilesBelow(folder);
    Reporter.CancelAfter = 2;
    const RunOutcome cancelled = Execute(2, false);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(Reporter.Lines, QStringList { CancelledLine(2, 5) });
    EXPECT_EQ(FilesBelow(folder),
        (Tree { { Numbered(1, "jpg"), Numbered(1, "jpg").toUtf8() }, { Numbered(2, "jpg"), Numbered(2, "jpg").toUtf8() },
            { Numbered(3, "jpg"), Numbered(3, "jpg").toUtf8() }, { Numbered(5, "jpg"), Numbered(4, "jpg").toUtf8() },
            { Numbered(6, "jpg"), Numbered(5, "jpg").toUtf8() } }));
    Apply(cancelled);
    EXPECT_EQ(UndoLast(), 2);
    EXPECT_EQ(FilesBelow(folder), before);

    Reporter.Reset(2);
    Apply(Execute(2, false));
    Reporter.Reset(-1);
    const RunOutcome rest = Execute(2, false);
    Apply(rest);
    EXPECT_EQ(rest.Files.Handled, 3);
    EXPECT_EQ(FilesBelow(folder), shifted);
    for (int i = 0; i < List.Count(); ++i)
        EXPECT_EQ(List.Row(i).SourcePath(), folder + Numbered(i + 2, "jpg"));
}
} // namespace
