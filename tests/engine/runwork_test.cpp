// The working half of a run and of a preview, given its input up front:
// cancelling at any entry, the per-entry hooks, and what the outcome says.
#include "engine/journalstore.h"
#include "engine/runwork.h"

#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"
#include "support/scopedenv.h"

#include <QDir>

namespace {
// Records what the work reports; asks to stop once `CancelAt` entries of
// the given phase have been reached.
class StoppingReporter : public WorkReporter {
public:
    WorkPhase CancelIn = WorkPhase::Files;
    int CancelAt = -1;
    QStringList Lines;
    QList<std::pair<int, int>> FileProgress;

    void Progress(WorkPhase phase, int position, int maximum) override
    {
        if (phase == WorkPhase::Files)
            FileProgress.append({position, maximum});
        if (phase == CancelIn && position == CancelAt)
            cancelled_ = true;
    }
    void Log(const QString& line) override { Lines.append(line); }
    bool CancelRequested() override { return cancelled_; }

private:
    bool cancelled_ = false;
};

class RunWork : public RunTest {
protected:
    // Four queued files in "trip", and the input of a run over them.
    RunInput Input(RenameMode mode)
    {
        const QString trip = Dir(QStringLiteral("trip"));
        QStringList paths;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            paths.append(trip + QLatin1String(name));
        QueueNew(paths);
        RunInput input;
        input.Options = Options(QStringLiteral("trip"), mode, Dir(QStringLiteral("out")));
        input.Queue = List.Rows();
        input.TreeFolder = trip;
        input.Filter = QStringLiteral("*.*");
        return input;
    }
    static QStringList Marks(const RunOutcome& outcome)
    {
        QStringList marks;
        for (bool mark : outcome.Marks)
            marks.append(mark ? QStringLiteral("set") : QStringLiteral("clear"));
        return marks;
    }
};

// Cancelling before entry k leaves entries 0..k-1 done with their marks set,
// the rest untouched with their marks cleared, and the closing steps done;
// before the first entry, nothing is done and there is nothing to undo.
TEST_F(RunWork, CancelKeepsWhatIsDoneAndClosesTheRunForIt)
{
    const QStringList names {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    for (const RenameMode mode : {RenameMode::RenameInPlace, RenameMode::CopyToOutput}) {
        for (const int k : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << (mode == RenameMode::CopyToOutput ? "copy " : "rename ") << k);
            List.Clear();
            QDir(Root()).removeRecursively();
            const RunInput input = Input(mode);
            StoppingReporter reporter;
            reporter.CancelAt = k;
            const RunOutcome outcome = ExecuteRun(input, reporter);

            EXPECT_TRUE(outcome.Cancelled);
            EXPECT_EQ(outcome.Done, k);
            EXPECT_EQ(outcome.Total, 4);
            EXPECT_EQ(reporter.Lines, QStringList {QStringLiteral("Run cancelled after %1 of 4 files.").arg(k)});
            EXPECT_EQ(reporter.FileProgress.last(), std::make_pair(k, 4));
            QStringList marks(4, QStringLiteral("clear"));
            QStringList made;
            for (int i = 0; i < k; ++i) {
                marks[i] = QStringLiteral("set");
                made.append(QStringLiteral("trip-00%1.jpg").arg(i + 1));
            }
            EXPECT_EQ(Marks(outcome), marks);
            const bool copy = mode == RenameMode::CopyToOutput;
            EXPECT_EQ(FilesBelow(Dir(QLatin1String(copy ? "out" : "trip"))).keys(), copy ? made : names.mid(k) + made);
            EXPECT_EQ(outcome.Relisted, !copy);
            EXPECT_EQ(static_cast<int>(outcome.Renamed.size()), copy ? 0 : k);
            if (!copy) {
                EXPECT_EQ(static_cast<int>(outcome.Listing.size()), 4);
            }
            EXPECT_EQ(outcome.Undoable, std::optional<bool>(k > 0));
        }
    }
}

TEST_F(RunWork, CancelWhileReadingDatesTouchesNoFileAndNoMark)
{
    RunInput input = Input(RenameMode::RenameInPlace);
    input.Options.AddDate = true;
    StoppingReporter reporter;
    reporter.CancelIn = WorkPhase::Preview;
    reporter.CancelAt = 2;
    const RunOutcome outcome = ExecuteRun(input, reporter);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_FALSE(outcome.OutputMade);
    EXPECT_TRUE(outcome.Marks.empty());
    EXPECT_FALSE(outcome.Relisted);
    EXPECT_EQ(reporter.Lines, QStringList {QStringLiteral("Run cancelled after 0 of 4 files.")});
    EXPECT_EQ(FilesBelow(Dir(QStringLiteral("trip"))).keys(),
              (QStringList {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    // The journal opened for the run goes with it, unfinished plan and all.
    EXPECT_EQ(QDir(JournalFolder()).entryList(QDir::Files | QDir::Hidden), QStringList {});

    const PreviewOutcome preview = ExecutePreview(input.Queue, input.Options, reporter);
    EXPECT_TRUE(preview.Cancelled);
    EXPECT_TRUE(preview.Output.isEmpty());
}

// The hooks see the plan, then each file just before and after it is
// touched, in entry order, and the end; refused entries only after.
TEST_F(RunWork, HooksSeeThePlanAndEveryEntryInOrder)
{
    RunInput input = Input(RenameMode::CopyToOutput);
    WriteFile(input.Options.OutputDir + QStringLiteral("trip-002.jpg"), "earlier");
    input.Listed = RowsOfFolder(input.Options.OutputDir); // entry 1's target is listed: refused
    QStringList calls;
    input.Hooks.Planned = [&](const std::vector<EntryStep>& plan) {
        for (const EntryStep& step : plan)
            calls.append(QStringLiteral("plan %1").arg(step.Index));
    };
    input.Hooks.Before = [&](const EntryStep& step) { calls.append(QStringLiteral("before %1").arg(step.Index)); };
    input.Hooks.After = [&](const EntryStep& step, EntryResult result) {
        calls.append(QStringLiteral("after %1 %2").arg(step.Index).arg(static_cast<int>(result)));
        EXPECT_EQ(step.Target, input.Options.OutputDir + QStringLiteral("trip-00%1.jpg").arg(step.Index + 1));
        EXPECT_EQ(step.Source, input.Queue[static_cast<size_t>(step.Index)].SourcePath());
    };
    input.Hooks.Ended = [&] { calls.append(QStringLiteral("ended")); };
    StoppingReporter reporter;
    const RunOutcome outcome = ExecuteRun(input, reporter);
    EXPECT_EQ(calls, (QStringList {"plan 0", "plan 2", "plan 3", "before 0", "after 0 0", "before 2", "after 2 0",
                                   "before 3", "after 3 0", "ended"}));
    EXPECT_FALSE(outcome.Cancelled);
    EXPECT_EQ(outcome.Done, 4);
}
} // namespace

namespace {
TEST(RunSummaryText, SaysWhatHappenedAndLeavesOutWhatDidNot)
{
    struct Case {
        FileTally files;
        RenameMode mode;
        bool undoable;
        const char* text;
    };
    const Case cases[] = {
        {{12, 0, 0}, RenameMode::RenameInPlace, true, "Renamed 12 files, undo with Edit > Undo Last Run"},
        {{12, 0, 0}, RenameMode::RenameInPlace, false, "Renamed 12 files"},
        {{3, 2, 1}, RenameMode::CopyToOutput, true, "Copied 3 files, 2 refused, 1 failed, undo with Edit > Undo Last Run"},
        {{0, 0, 4}, RenameMode::CopyToOutput, false, "Copied 0 files, 4 failed"},
        {{5, 1, 0}, RenameMode::RenameInPlace, false, "Renamed 5 files, 1 refused"},
        {{0, 0, 0, 10}, RenameMode::CopyToOutput, true, "Copied 0 files, not saved to disk, undo with Edit > Undo Last Run"},
        {{2, 1, 1, 3}, RenameMode::RenameInPlace, false, "Renamed 2 files, 1 refused, 1 failed, not saved to disk"},
        {{0, 0, 0, 0, 61}, RenameMode::CopyToOutput, false, "Copied 0 files, 61 already there"},
        {{24, 0, 0, 0, 16, 2}, RenameMode::CopyToOutput, true,
         "Copied 24 files, 16 already there, 2 replaced, undo with Edit > Undo Last Run"},
        {{4, 1, 2, 0, 0, 1}, RenameMode::CopyToOutput, false, "Copied 4 files, 1 replaced, 1 refused, 2 failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunSummary(c.files, c.mode, c.undoable), QString::fromUtf8(c.text));
}
} // namespace

// The outcome knows whether Undo Last Run takes the run back, as reading
// its journal would tell; without a journal of its own it does not know.
TEST_F(RunWork, OutcomeTellsWhetherTheRunCanBeUndone)
{
    struct Case {
        const char* name;
        RenameMode mode;
        bool targetsTaken; // every target exists: all entries refused
        bool journal;
        std::optional<bool> undoable;
    };
    const Case cases[] = {
        {"rename done", RenameMode::RenameInPlace, false, true, true},
        {"copy done", RenameMode::CopyToOutput, false, true, true},
        {"rename all refused", RenameMode::RenameInPlace, true, true, false},
        // The newest journal is an earlier run's: Undo Last Run must not take it for this one.
        {"rename without a journal", RenameMode::RenameInPlace, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List.Clear();
        QDir(Root()).removeRecursively();
        const RunInput input = Input(c.mode);
        if (c.targetsTaken) {
            for (int i = 1; i <= 4; ++i)
                WriteFile(Dir(QStringLiteral("trip")) + QStringLiteral("trip-00%1.jpg").arg(i), "taken");
        }
        StoppingReporter reporter;
        RunOutcome outcome;
        if (c.journal) {
            outcome = ExecuteRun(input, reporter);
            EXPECT_EQ(outcome.Undoable, std::optional<bool>(CanUndoLastJournal()));
        } else {
            const ScopedEnv state("XDG_STATE_HOME", Root() + "/notafolder");
            WriteFile(Root() + "/notafolder", "a file");
            outcome = ExecuteRun(input, reporter);
        }
        EXPECT_EQ(outcome.Undoable, c.undoable);
    }
}
